// Two chat connections against a real ngircd on loopback, directly and through a real SOCKS4 proxy.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "chat/chat_client.h"
#include "chat_test_support.h"
#include "loopback_peers.h"

namespace {

using chattest::RecordingHost;
using chattest::Settings;
using chattest::Shows;

// The host is declared before the client because the client is built with its address, and members
// are initialised in order of declaration.
struct Participant {
    RecordingHost host;
    chat::ChatClient client{&host};
};

class ChatSessionTest : public ::testing::Test {
protected:
    // Each call gives every client one pass, so both sides of a conversation progress while a test
    // waits on either one.
    void Pump() {
        for (auto& p : people_) p->client.Pump();
    }
    // Until returns PumpUntil's answer for `done`, and every client is pumped between checks.
    bool Until(const std::function<bool()>& done) { return loopback::PumpUntil([this] { Pump(); }, done); }
    // Participants are held through unique_ptr so that the returned reference, and the host
    // address inside each client, stay valid when people_ grows. Start only begins the connection;
    // the caller waits with Joined.
    Participant& Add(const std::string& nickname, const peers::Ngircd& server, const chat::ProxySettings& proxy = {}) {
        people_.push_back(std::make_unique<Participant>());
        chat::ConnectionSettings settings = Settings(nickname, server.Port());
        settings.proxy = proxy;
        people_.back()->client.Start(settings);
        return *people_.back();
    }
    // The wait also stops when the host ended the program, so a failed connection does not run
    // until PumpUntil gives up. The result is true only if the client actually reached kChatting.
    bool Joined(Participant& p) {
        return Until([&] { return p.client.CurrentPhase() == chat::Phase::kChatting || p.host.ended; }) &&
               p.client.CurrentPhase() == chat::Phase::kChatting;
    }
    // The name must match a user-list entry exactly.
    static bool Lists(const Participant& p, const std::string& name) {
        for (const std::string& user : p.client.Model().users) {
            if (user == name) return true;
        }
        return false;
    }

    // The whole conversation the must-show asks for, through whatever path the two took.
    void Converse(Participant& alice, Participant& bob, const testing_support::TempFolder& folder) {
        // The log is opened before the wait for joining, so it holds every line Alice sees from
        // then on.
        ASSERT_TRUE(alice.client.Model().log.Open((folder.Path() / "alice.log").string()));
        ASSERT_TRUE(Joined(alice)) << chat::PhaseName(alice.client.CurrentPhase());
        ASSERT_TRUE(Joined(bob)) << chat::PhaseName(bob.client.CurrentPhase());
        ASSERT_TRUE(Until([&] { return Lists(alice, "bob") && Lists(bob, "alice"); }));
        EXPECT_TRUE(Shows(alice.client, "bob has joined the chat."));

        ASSERT_TRUE(alice.client.SendChannelMessage("hello room"));
        ASSERT_TRUE(Until([&] { return Shows(bob.client, "alice: hello room"); }));
        // Bob's newest line is the one just matched, and it is checked as a white chat line whose
        // speaker is "alice".
        const chat::ChatLine& shown = bob.client.Model().area.lines.back();
        EXPECT_EQ(shown.colour, chat::colours::kWhite);
        EXPECT_TRUE(shown.chatLine);
        EXPECT_EQ(chat::SpeakerOf(shown), "alice");

        // The slot is opened on Alice's side only. Bob's client reports its own slot through
        // PrivateChatChanged, which the recording host collects in privateSlots.
        const int slot = chat::OpenPrivateChat(&alice.client.Model(), "bob");
        ASSERT_GE(slot, 0);
        ASSERT_TRUE(alice.client.SendPrivateMessage(slot, "just you"));
        ASSERT_TRUE(Until([&] { return !bob.host.privateSlots.empty(); }));
        const chat::PrivateChat& received = bob.client.Model().privateChats[static_cast<size_t>(bob.host.privateSlots[0])];
        EXPECT_EQ(received.partner, "alice");
        EXPECT_EQ(received.text, "alice: just you\r\n");
        // The private text goes only to the private chat, never to Bob's chat area.
        EXPECT_FALSE(Shows(bob.client, "alice: just you"));

        ASSERT_TRUE(chat::AddFriend(&alice.client.Model(), "bob"));
        alice.client.NotifyFriendList();
        // The wait lasts until slot 0, Alice's only friend, turns kPresenceJustSeen, which the
        // list shows as "Online".
        ASSERT_TRUE(Until([&] { return alice.client.Model().friends[0].presence == chat::kPresenceJustSeen; }));
        EXPECT_EQ(chat::FriendListEntries(alice.client.Model()), std::vector<std::string>{"Online: bob"});

        ASSERT_TRUE(bob.client.SendChannelMessage("hi alice"));
        ASSERT_TRUE(Until([&] { return Shows(alice.client, "bob: hi alice"); }));
        alice.client.Model().log.Close();
        std::stringstream log;
        log << std::ifstream(folder.Path() / "alice.log").rdbuf();
        // Each check looks for a CRLF-ended line: both channel lines and Alice's own private
        // message, which is tagged "[PRIV_OUT]".
        EXPECT_NE(log.str().find("alice: hello room\r\n"), std::string::npos) << log.str();
        EXPECT_NE(log.str().find("bob: hi alice\r\n"), std::string::npos) << log.str();
        EXPECT_NE(log.str().find("[PRIV_OUT] just you\r\n"), std::string::npos) << log.str();
    }

    std::vector<std::unique_ptr<Participant>> people_;
};

TEST_F(ChatSessionTest, TwoUsersMeetTalkAndProbeEachOther) {
    peers::Ngircd server;
    ASSERT_TRUE(server.Ready()) << server.Failure();
    testing_support::TempFolder folder;
    Participant& alice = Add("alice", server);
    // Bob comes in after Alice, so she sees him join.
    ASSERT_TRUE(Joined(alice));
    Participant& bob = Add("bob", server);
    Converse(alice, bob, folder);
}

TEST_F(ChatSessionTest, TheSameThroughASocks4Proxy) {
    peers::Ngircd server;
    ASSERT_TRUE(server.Ready()) << server.Failure();
    peers::DanteProxy proxy;
    ASSERT_TRUE(proxy.Ready()) << proxy.Failure();
    chat::ProxySettings viaProxy{true, "127.0.0.1", proxy.Port()};
    testing_support::TempFolder folder;
    Participant& alice = Add("alice", server, viaProxy);
    // This is checked right after Add, before any pump, so Start itself puts the line up.
    EXPECT_TRUE(Shows(alice.client, "Connecting to proxy..."));
    ASSERT_TRUE(Joined(alice));
    Participant& bob = Add("bob", server, viaProxy);
    Converse(alice, bob, folder);
}

TEST_F(ChatSessionTest, ARefusedProxyRequestEndsWithTheProxysCode) {
    peers::DanteProxy proxy;
    ASSERT_TRUE(proxy.Ready()) << proxy.Failure();
    // The target is a free port above kLastProxiedPort, which the proxy refuses with SOCKS4 code
    // 91. The participant is local and not in people_, so it is pumped directly.
    const uint16_t refused = loopback::FreePort(peers::kLastProxiedPort + 1, 32767);
    Participant p;
    people_.clear();
    chat::ConnectionSettings settings = Settings("alice", refused);
    settings.proxy = chat::ProxySettings{true, "127.0.0.1", proxy.Port()};
    p.client.Start(settings);
    ASSERT_TRUE(loopback::PumpUntil([&] { p.client.Pump(); }, [&] { return p.host.ended; }));
    // Exactly one message is allowed: the proxy's refusal, with no second connect error after it.
    ASSERT_EQ(p.host.messages.size(), 1u);
    EXPECT_EQ(p.host.messages[0].first, "Firewall Gate Error");
    EXPECT_EQ(p.host.messages[0].second, "Proxy returned error #91.");
}

TEST_F(ChatSessionTest, NicknameCollisionsRetryWithTheCounter) {
    peers::Ngircd server;
    ASSERT_TRUE(server.Ready()) << server.Failure();
    Participant& first = Add("carol", server);
    ASSERT_TRUE(Joined(first));
    Participant& second = Add("carol", server);
    ASSERT_TRUE(Joined(second));
    // Each collision retries with a counter after the name, so the second "carol" becomes "carol2"
    // and the third "carol3".
    EXPECT_EQ(second.client.Nickname(), "carol2");
    Participant& third = Add("carol", server);
    ASSERT_TRUE(Joined(third));
    EXPECT_EQ(third.client.Nickname(), "carol3");
    // Waiting until the first client lists "carol3" shows the third join reached her before the
    // rename is tested.
    ASSERT_TRUE(Until([&] { return Lists(first, "carol3"); }));

    second.client.ChangeNickname("dave");
    ASSERT_TRUE(Until([&] { return Shows(first.client, "carol2 has changed their name to dave."); }));
    EXPECT_TRUE(Lists(first, "dave"));
    EXPECT_FALSE(Lists(first, "carol2"));
}

TEST_F(ChatSessionTest, WhoisCtcpPingAndLeaving) {
    peers::Ngircd server;
    ASSERT_TRUE(server.Ready()) << server.Failure();
    Participant& alice = Add("alice", server);
    Participant& bob = Add("bob", server);
    ASSERT_TRUE(Joined(alice));
    ASSERT_TRUE(Joined(bob));

    alice.client.Whois("bob");
    // Either form is accepted, since the host part of the reply may come back as a name or as an
    // address.
    ASSERT_TRUE(Until([&] { return Shows(alice.client, "bob is 127.0.0.1") || Shows(alice.client, "bob is localhost"); }));
    ASSERT_TRUE(Until([&] { return Shows(alice.client, "bob is actively chatting."); }));

    alice.client.CtcpPing("bob");
    ASSERT_TRUE(Until([&] {
        const std::string& last = alice.client.Model().area.lines.back().text;
        return last.starts_with("Ping time is ") && last.ends_with(" ms.");
    }));

    // The two messages are sent before Quit on the same connection, so they arrive before the
    // quit. By the time "has left" shows, both have been filtered rather than still in flight.
    chat::Ignore(&alice.client.Model(), "bob");
    ASSERT_TRUE(bob.client.SendChannelMessage("you cannot hear me"));
    ASSERT_TRUE(bob.client.SendChannelMessage("nor this"));
    bob.client.Quit();
    ASSERT_TRUE(Until([&] { return Shows(alice.client, "bob has left the chat."); }));
    EXPECT_FALSE(Shows(alice.client, "bob: you cannot hear me"));
    EXPECT_FALSE(Lists(alice, "bob"));
}

TEST_F(ChatSessionTest, ServerClosingShowsLostConnection) {
    auto server = std::make_unique<peers::Ngircd>();
    ASSERT_TRUE(server->Ready()) << server->Failure();
    Participant& alice = Add("alice", *server);
    ASSERT_TRUE(Joined(alice));
    // Destroying the Ngircd object stops the server under the connected client.
    server.reset();
    ASSERT_TRUE(Until([&] { return alice.client.CurrentPhase() == chat::Phase::kLost; }));
    const chat::ChatLine& last = alice.client.Model().area.lines.back();
    EXPECT_EQ(last.text, "Lost connection to server.");
    EXPECT_EQ(last.colour, chat::colours::kRed);
    // A lost connection leaves the program running; only the phase and a red line change.
    EXPECT_FALSE(alice.host.ended);
}

TEST_F(ChatSessionTest, AServerThatNeverPingsStillRegisters) {
    peers::Ngircd server(peers::IrcOptions{false, "hello"});
    ASSERT_TRUE(server.Ready()) << server.Failure();
    Participant& alice = Add("alice", server);
    // Registration must complete even though this server never sends a ping.
    ASSERT_TRUE(Joined(alice));
}

TEST_F(ChatSessionTest, UnreachableServerAndProxyEndWithTheirMessages) {
    // Nothing listens on this free port, so every connect is refused with 10061. In the proxy case
    // the proxy points at the same closed port, so the proxy connection fails first and its
    // message names the proxy. Each case uses a fresh participant outside people_.
    const uint16_t closed = loopback::FreePort();
    struct Case {
        bool proxy;
        std::string text;
    } cases[] = {{false, "Winsock error connecting to server.\n10061: Connection refused."},
                 {true, "Winsock error connecting to proxy.\n10061: Connection refused."}};
    for (const Case& c : cases) {
        Participant p;
        chat::ConnectionSettings settings = Settings("alice", closed);
        if (c.proxy) settings.proxy = chat::ProxySettings{true, "127.0.0.1", closed};
        p.client.Start(settings);
        ASSERT_TRUE(loopback::PumpUntil([&] { p.client.Pump(); }, [&] { return p.host.ended; }));
        ASSERT_EQ(p.host.messages.size(), 1u);
        EXPECT_EQ(p.host.messages[0].first, "Winsock Error");
        EXPECT_EQ(p.host.messages[0].second, c.text);
    }
}

}  // namespace
