// The responder as the chat program uses it: settings from DURUDIZIZ.INI, queries over TCP.
#include "ident/owi_identd.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "../ident/loopback_client.h"
#include "../support/temp_folder.h"

namespace {

// The responder is set up once per process. The configuration folder and its DURUDIZIZ.INI must
// exist before the first owiListeningPort call, because that call starts the responder on the port
// written there.
class OwiIdentdTest : public ::testing::Test {
protected:
    // The responder starts once per process, on the port this first set-up writes.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<testing_support::TempFolder>();
        // The environment variable points the responder at the temporary folder, so it reads this
        // test's INI file.
        setenv("QUORIN_CONFIG_HOME", folder_->String().c_str(), 1);
        port_ = loopback::FreePort();
        std::ofstream(folder_->Path() / "DURUDIZIZ.INI") << "[Ident]\nPort=" << port_ << "\nAddress=127.0.0.1\n";
        int32_t error = -1;
        // The returned port must be the one written to the file, and the error must be 0.
        ASSERT_EQ(owiListeningPort(&error), port_);
        EXPECT_EQ(error, 0);
    }
    static void TearDownTestSuite() { folder_.reset(); }

    // Query pumps owiPoll until the received text ends with expectedEnd or the peer closes. It
    // returns everything received on the connection so far, earlier replies included.
    static std::string Query(loopback::Client& client, const std::string& expectedEnd = "\n") {
        EXPECT_TRUE(loopback::PumpUntil(&owiPoll, [&] {
            client.Drain();
            return client.Received().ends_with(expectedEnd) || client.PeerClosed();
        }));
        return client.Received();
    }

    static inline std::unique_ptr<testing_support::TempFolder> folder_;
    static inline uint16_t port_ = 0;
};

TEST_F(OwiIdentdTest, AnswersWithTheUserAndTheSystemCode) {
    owiIdentify("PlayerOne", "KQWERTY");
    loopback::Client client;
    ASSERT_TRUE(client.Connect(port_));
    ASSERT_TRUE(client.Send("6191, 23\r\n"));
    EXPECT_EQ(Query(client), "6191 , 23 : USERID : KQWERTY : PlayerOne\n");
    // The connection stays open for another query.
    ASSERT_TRUE(client.Send("7 , 8\n"));
    // The end of the second reply is given, because the first reply's line feed is already present
    // and would stop the pump at once.
    EXPECT_EQ(Query(client, "8 : USERID : KQWERTY : PlayerOne\n"),
              "6191 , 23 : USERID : KQWERTY : PlayerOne\n7 , 8 : USERID : KQWERTY : PlayerOne\n");
}

TEST_F(OwiIdentdTest, SplitQueryIsAnsweredOnceAfterItsLineFeed) {
    owiIdentify("nick", "ABCDEFG");
    loopback::Client client;
    ASSERT_TRUE(client.Connect(port_));
    ASSERT_TRUE(client.Send("6191 ,"));
    // Give the first half every chance to be (wrongly) answered on its own.
    for (int i = 0; i < 50; ++i) {
        owiPoll();
        platform::SleepFor(1, false);
    }
    client.Drain();
    EXPECT_EQ(client.Received(), "");
    ASSERT_TRUE(client.Send(" 23\r\n"));
    EXPECT_EQ(Query(client), "6191 , 23 : USERID : ABCDEFG : nick\n");
}

TEST_F(OwiIdentdTest, MalformedAndOverlongQueriesGetErrorsNotCrashes) {
    owiIdentify("nick", "ABCDEFG");
    loopback::Client client;
    ASSERT_TRUE(client.Connect(port_));
    ASSERT_TRUE(client.Send("hello there\n"));
    EXPECT_EQ(Query(client), "0 , 0 : ERROR : INVALID-PORT\n");
    loopback::Client flood;
    ASSERT_TRUE(flood.Connect(port_));
    // Twenty thousand bytes must give the error reply, not a crash, and the same connection must
    // then answer a normal query.
    ASSERT_TRUE(flood.Send(std::string(20000, 'x') + "\n"));
    EXPECT_EQ(Query(flood), "0 , 0 : ERROR : INVALID-PORT\n");
    ASSERT_TRUE(flood.Send("1,2\n"));
    EXPECT_EQ(Query(flood, "2 : USERID : ABCDEFG : nick\n"),
              "0 , 0 : ERROR : INVALID-PORT\n1 , 2 : USERID : ABCDEFG : nick\n");
}

TEST_F(OwiIdentdTest, AnUnfinishedLineOfAClosedConnectionIsNotReadByTheNext) {
    owiIdentify("nick", "ABCDEFG");
    {
        loopback::Client first;
        ASSERT_TRUE(first.Connect(port_));
        // "999" has no line feed and the client closes when the scope ends. The polls that follow
        // let the responder notice the close.
        ASSERT_TRUE(first.Send("999"));
        for (int i = 0; i < 50; ++i) {
            owiPoll();
            platform::SleepFor(1, false);
        }
    }
    for (int i = 0; i < 50; ++i) {
        owiPoll();
        platform::SleepFor(1, false);
    }
    loopback::Client second;
    ASSERT_TRUE(second.Connect(port_));
    ASSERT_TRUE(second.Send("12 , 34\n"));
    // If "999" were still held, the second query would read as "99912 , 34" and its reply would
    // differ.
    EXPECT_EQ(Query(second), "12 , 34 : USERID : ABCDEFG : nick\n");
}

TEST_F(OwiIdentdTest, ASixthConnectionIsClosedWhileTheFiveKeepWorking) {
    owiIdentify("nick", "ABCDEFG");
    // The first five connections are served. The sixth must be closed by the responder, and the
    // five must then each answer with their own port.
    loopback::Client clients[6];
    for (auto& client : clients) ASSERT_TRUE(client.Connect(port_));
    EXPECT_TRUE(loopback::PumpUntil(&owiPoll, [&] {
        clients[5].Drain();
        return clients[5].PeerClosed();
    }));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(clients[i].Send(std::to_string(i + 1) + ",113\n"));
        EXPECT_EQ(Query(clients[i]), std::to_string(i + 1) + " , 113 : USERID : ABCDEFG : nick\n");
    }
}

}  // namespace
