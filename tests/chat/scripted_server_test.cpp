// Exact exchanges with a scripted server: the lines the program sends, the replies a real server
// cannot be made to give on demand, and bad input.
#include <gtest/gtest.h>

#include <regex>

#include "chat/chat_client.h"
#include "chat/irc_commands.h"
#include "chat_test_support.h"

namespace {

using chattest::RecordingHost;
using chattest::ScriptedServer;
using chattest::Settings;
using chattest::Shows;

// Each test gets one client, a host that records what the client reports, and a scripted server on
// a free port; Until pumps the client until done returns true or PumpUntil gives up.
class ScriptedTest : public ::testing::Test {
protected:
    bool Until(const std::function<bool()>& done) { return loopback::PumpUntil([this] { client_.Pump(); }, done); }
    // Starts the client against the scripted server and waits for its first output, NICK followed
    // by an empty line.
    void Connect(const std::string& channel = "#oddwick") {
        client_.Start(Settings("alice", server_.Port(), channel));
        ASSERT_TRUE(server_.Accept(client_));
        ASSERT_TRUE(server_.WaitFor(client_, "NICK alice\r\n\r\n"));
    }
    // Drives registration through to a joined room: the ping is answered with PONG and the USER
    // line, end of MOTD brings the JOIN, and the server's echo of that JOIN marks the client as
    // joined. The received text is then cleared so each test sees only what follows.
    void Register() {
        Connect();
        server_.Write("PING :cookie\r\n");
        ASSERT_TRUE(server_.WaitFor(client_, " :OWStudio Chat\r\n\r\n"));
        server_.Write(":irc.x 376 alice :End of MOTD\r\n");
        ASSERT_TRUE(server_.WaitFor(client_, "JOIN #oddwick\r\n"));
        server_.Write(":alice!a@h JOIN :#oddwick\r\n");
        ASSERT_TRUE(Until([&] { return client_.Joined(); }));
        server_.ClearReceived();
    }
    RecordingHost host_;
    // Declared after host_, so the host it points to is built first and destroyed last.
    chat::ChatClient client_{&host_};
    ScriptedServer server_;
};

TEST_F(ScriptedTest, RegistrationSendsItsLinesInOrder) {
    Connect();
    EXPECT_EQ(server_.Received(), "NICK alice\r\n\r\n");
    // Nothing more until the server's ping.
    EXPECT_EQ(client_.CurrentPhase(), chat::Phase::kWaitingForPing);
    server_.Write("PING :cookie\r\n");
    ASSERT_TRUE(server_.WaitFor(client_, " :OWStudio Chat\r\n\r\n"));
    // Both numbers in the USER line vary; they are captured so that each can be checked against
    // kUserWordRange.
    const std::regex expected("NICK alice\r\n\r\nPONG :cookie\r\nUSER ix([0-9]+) pc([0-9]+) 127\\.0\\.0\\.1 :OWStudio Chat\r\n\r\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(server_.Received(), match, expected)) << server_.Received();
    EXPECT_LT(std::stoull(match[1]), chat::kUserWordRange);
    EXPECT_LT(std::stoull(match[2]), chat::kUserWordRange);
    // A missing MOTD (422) ends registration just as end of MOTD does, and the JOIN follows.
    server_.Write(":irc.x 422 alice :MOTD File is missing\r\n");
    ASSERT_TRUE(server_.WaitFor(client_, "JOIN #oddwick\r\n"));
    EXPECT_TRUE(Shows(client_, "Joining chat channel..."));
}

TEST_F(ScriptedTest, TakenNicknamesTryTheCounterFromTwo) {
    Connect();
    // Each refusal moves on to the next counter: alice, alice2, alice3, then alice4.
    for (const char* taken : {"alice", "alice2", "alice3"}) {
        server_.Write(std::string(":irc.x 433 * ") + taken + " :Nickname already in use\r\n");
    }
    ASSERT_TRUE(server_.WaitFor(client_, "NICK alice4\r\n"));
    EXPECT_EQ(server_.Received(), "NICK alice\r\n\r\nNICK alice2\r\nNICK alice3\r\nNICK alice4\r\n");
    EXPECT_EQ(client_.Nickname(), "alice4");
}

TEST_F(ScriptedTest, InvalidNicknamesEndTheProgramOnceTheCounterPassesNine) {
    Connect();
    // The first NICK was alice; eight refusals go through alice2 to alice9, and the ninth ends the
    // program with a single error message.
    for (int i = 0; i < 8; ++i) server_.Write(":irc.x 432 * x :Erroneous nickname\r\n");
    ASSERT_TRUE(server_.WaitFor(client_, "NICK alice9\r\n"));
    EXPECT_FALSE(host_.ended);
    server_.Write(":irc.x 432 * x :Erroneous nickname\r\n");
    ASSERT_TRUE(Until([&] { return host_.ended; }));
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0], (std::pair<std::string, std::string>{"Error", "Your nickname is invalid."}));
}

TEST_F(ScriptedTest, AFullChannelIsRetriedWithAOne) {
    Register();
    client_.JoinRoom("#room");
    ASSERT_TRUE(server_.WaitFor(client_, "JOIN #room\r\n"));
    // The old room is left before the new one is joined.
    EXPECT_EQ(server_.Received(), "PART #oddwick\r\nJOIN #room\r\n");
    server_.Write(":irc.x 471 alice #room :Cannot join channel (+l)\r\n");
    // A full channel (471) is retried with "1" put in front of its name.
    ASSERT_TRUE(server_.WaitFor(client_, "JOIN 1#room\r\n"));
    EXPECT_EQ(client_.CurrentRoom(), "1#room");
}

TEST_F(ScriptedTest, CtcpRequestsAreAnsweredAndSplitLinesHandledOnce) {
    Register();
    // Only part of the line has arrived; 20 pumps over it must not act on it.
    server_.Write(":bob!b@h PRIVMSG alice :\x01PI");
    for (int i = 0; i < 20; ++i) client_.Pump();
    server_.Write("NG 0\x01\r\n:bob!b@h PRIVMSG alice :\x01ONLINE alice\x01\r\n");
    ASSERT_TRUE(server_.WaitFor(client_, "NOTICE bob :\x01ONLINE alice\x01\r\n"));
    // Matching the whole received text proves that each request was answered exactly once.
    const std::regex expected("NOTICE bob :\x01PING ([0-9]+)\x01\r\nNOTICE bob :\x01ONLINE alice\x01\r\n");
    EXPECT_TRUE(std::regex_match(server_.Received(), expected)) << server_.Received();
    EXPECT_TRUE(host_.privateSlots.empty());
}

TEST_F(ScriptedTest, IdleTimesReadAsDurations) {
    Register();
    // Only the last idle line is waited for, so the earlier ones have been handled too: 3725
    // seconds reads as 1 hour, 2 minutes and 5 seconds, 121 as 2 minutes and 1 second, and 61
    // counts as active chatting.
    server_.Write(":irc.x 311 alice bob ~b host.example * :Bob\r\n"
                  ":irc.x 317 alice bob 3725 1700000000 :seconds idle\r\n"
                  ":irc.x 317 alice bob 61 1700000000 :seconds idle\r\n"
                  ":irc.x 317 alice bob 121 1700000000 :seconds idle\r\n");
    ASSERT_TRUE(Until([&] { return Shows(client_, "bob has been idle 2 minutes and 1 second."); }));
    EXPECT_TRUE(Shows(client_, "bob is host.example"));
    EXPECT_TRUE(Shows(client_, "bob has been idle 1 hours, 2 minutes, and 5 seconds."));
    EXPECT_TRUE(Shows(client_, "bob is actively chatting."));
}

TEST_F(ScriptedTest, MessagesToTheRoomAndToUsSplitAsTheyShould) {
    Register();
    server_.Write(":irc.x 353 alice = #oddwick :@alice +bob @+carol dave\r\n"
                  ":nick!n@h PRIVMSG #oddwick :hello\r\n"
                  ":nick!n@h PRIVMSG alice :hello\r\n"
                  ":ChanServ!c@services PRIVMSG alice :register please\r\n"
                  ":irc.x NOTICE alice :server notice\r\n"
                  ":Quorin!q@h NOTICE alice :staff notice\r\n"
                  ":NickServ!n@services NOTICE alice :identify\r\n");
    ASSERT_TRUE(Until([&] { return host_.privateSlots.size() >= 2; }));
    // Mode marks are stripped from the names reply, including the double mark on @+carol.
    EXPECT_EQ(client_.Model().users, (std::vector<std::string>{"alice", "bob", "carol", "dave"}));
    EXPECT_TRUE(Shows(client_, "nick: hello"));
    // Only the private message from nick and the notice from NickServ took slots; ChanServ, the
    // server and Quorin took none, so the third slot is unused.
    const auto& chats = client_.Model().privateChats;
    EXPECT_EQ(chats[0].partner, "nick");
    EXPECT_EQ(chats[0].text, "nick: hello\r\n");
    EXPECT_EQ(chats[1].partner, "NickServ");
    EXPECT_FALSE(chats[2].inUse);
}

TEST_F(ScriptedTest, BadInputNeverCrashesOrGrowsAndTheConnectionGoesOn) {
    Register();
    // The flood mixes 2000 MOTD lines, 100000 bytes without a line end, a PING wrapped in NUL
    // bytes, a 3000-character message, bare and malformed lines, and 100 joins, all in one write.
    std::string flood;
    for (int i = 0; i < 2000; ++i) flood += ":irc.x 372 alice :- line " + std::to_string(i) + "\r\n";
    flood += std::string(100000, 'A');  // no line end at all
    flood += "\r\n";
    flood += std::string("\0\0\0PING :after\0junk\r\n", 20);
    flood += ":bob!b@h PRIVMSG #oddwick :" + std::string(3000, 'z') + "\r\n";
    flood += "\n\n\r\r\n:\r\n: :\r\n::::\r\nPRIVMSG\r\nNICK\r\n311\r\n317\r\n353\r\n";
    for (int i = 0; i < 100; ++i) flood += ":j" + std::to_string(i) + "!u@h JOIN #oddwick\r\n";
    server_.Write(flood);
    // Only the start of the PONG is matched; the text after "after" is not checked.
    ASSERT_TRUE(server_.WaitFor(client_, "PONG :after"));
    server_.Write("PING :still-here\r\n");
    // A fresh ping shows that the connection still works after the flood.
    ASSERT_TRUE(server_.WaitFor(client_, "PONG :still-here\r\n"));
    ASSERT_TRUE(Until([&] { return Shows(client_, "j99 has joined the chat."); }));
    // The chat area keeps its fixed number of lines however much text was shown.
    EXPECT_EQ(client_.Model().area.lines.size(), chat::kChatAreaLines);
    EXPECT_FALSE(host_.ended);
}

TEST_F(ScriptedTest, AServerClosingMidRegistrationShowsTheLoss) {
    Connect();
    server_.Hangup();
    // A hang-up during registration is shown as a lost connection but leaves the program running.
    ASSERT_TRUE(Until([&] { return client_.CurrentPhase() == chat::Phase::kLost; }));
    EXPECT_TRUE(Shows(client_, "Lost connection to server."));
    EXPECT_FALSE(host_.ended);
}

TEST_F(ScriptedTest, ABanEndsTheProgram) {
    Connect();
    // A ban reply (463) ends the program with its own message.
    server_.Write(":irc.x 463 alice :Your host isn't among the privileged\r\n");
    ASSERT_TRUE(Until([&] { return host_.ended; }));
    EXPECT_EQ(host_.messages[0],
              (std::pair<std::string, std::string>{"Ban Detected", "You are banned from this Internet Relay Chat server."}));
}

// Each case uses a fresh client whose proxy setting points at a scripted server. The server checks
// the exact request and then gives one reply: a refusal, only four bytes followed by a hang-up, or
// a grant followed at once by the server's first line.
TEST(ScriptedProxy, TheRequestAndEveryAnswer) {
    struct Case {
        std::string reply;
        bool hangup;
        std::string message;
    } cases[] = {
        {std::string("\0\x5b\0\0\0\0\0\0", 8), false, "Proxy returned error #91."},
        {std::string("\0\x5c\0\0", 4), true, "The proxy closed the connection without answering."},
        {std::string("\0\x5a\0\0\0\0\0\0PING :x\r\n", 18), false, ""},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        chat::ChatClient client(&host);
        ScriptedServer proxy;
        chat::ConnectionSettings settings = Settings("alice", 6667);
        settings.proxy = chat::ProxySettings{true, "127.0.0.1", proxy.Port()};
        client.Start(settings);
        ASSERT_TRUE(proxy.Accept(client));
        const std::string request("\x04\x01\x1a\x0b\x7f\x00\x00\x01owstdio\0", 16);
        // The request must arrive whole and exact, 16 bytes including its final NUL, with nothing
        // after it.
        ASSERT_TRUE(proxy.WaitFor(client, request));
        EXPECT_EQ(proxy.Received(), request);
        proxy.Write(c.reply);
        if (c.hangup) proxy.Hangup();
        if (c.message.empty()) {
            // Granted: registration starts, and the server's first line behind the reply is not lost.
            ASSERT_TRUE(proxy.WaitFor(client, "PONG :x\r\n"));
            EXPECT_FALSE(host.ended);
            continue;
        }
        ASSERT_TRUE(loopback::PumpUntil([&] { client.Pump(); }, [&] { return host.ended; }));
        // Every failure ends the program under the same title, with the case's own text.
        EXPECT_EQ(host.messages[0], (std::pair<std::string, std::string>{"Firewall Gate Error", c.message}));
    }
}

}  // namespace

namespace {

TEST(ServerWatch, UpDownAndNotOverAFirewall) {
    RecordingHost host;
    chat::ChatClient client(&host);
    ScriptedServer game;  // listening: the game server is up
    // The watch connects to the given port plus kServerWatchPortOffset, so subtracting the offset
    // aims it at the listening server.
    client.StartServerWatch("127.0.0.1", game.Port() - chat::kServerWatchPortOffset);
    ASSERT_TRUE(loopback::PumpUntil([&] { client.Pump(); },
                                    [&] { return client.WatchStatus() != chat::ServerStatus::kChecking; }));
    EXPECT_EQ(client.WatchStatus(), chat::ServerStatus::kUp);

    // This port was free when taken, so nothing listens on it.
    const uint16_t closed = loopback::FreePort();
    client.StartServerWatch("127.0.0.1", closed - chat::kServerWatchPortOffset);
    ASSERT_TRUE(loopback::PumpUntil([&] { client.Pump(); },
                                    [&] { return client.WatchStatus() != chat::ServerStatus::kChecking; }));
    EXPECT_EQ(client.WatchStatus(), chat::ServerStatus::kDown);

    client.StartServerWatch("127.0.0.1", 60000);  // beyond the last port once offset
    // Without any pumping, an out-of-range port is reported down at once.
    EXPECT_EQ(client.WatchStatus(), chat::ServerStatus::kDown);

    RecordingHost proxiedHost;
    chat::ChatClient proxied(&proxiedHost);
    chat::ConnectionSettings settings = Settings("alice", closed);
    settings.proxy = chat::ProxySettings{true, "127.0.0.1", closed};
    proxied.Start(settings);
    proxied.StartServerWatch("127.0.0.1", 1000);
    // With the proxy enabled the status is known at once, without pumping.
    EXPECT_EQ(proxied.WatchStatus(), chat::ServerStatus::kNotOverFirewall);
}

}  // namespace
