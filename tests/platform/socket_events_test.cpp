// Sockets on loopback, driven wholly by the socket-event messages the pump posts.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/sockets.h"
#include "platform/window.h"

namespace {

using namespace platform;

// Client ends are selected to post kClientMessage, while listeners, accepted ends and the datagram
// receiver post kServerMessage, so Record, Find and Count can tell the two sides apart on one
// window.
constexpr uint32_t kClientMessage = kMsgUser + 5;
constexpr uint32_t kServerMessage = kMsgUser + 1;

// One decoded notification: the message number, the socket from wParam, and the event bit and
// error code that SocketEventOf and SocketErrorOf take from lParam.
struct Event {
    uint32_t message;
    Socket socket;
    uint32_t event;
    int32_t error;
};

// Every socket message dispatched to the test window, in arrival order; SetUp empties it, and some
// tests clear it again so that only later events count.
std::vector<Event> events;
// Called for each socket message, so a test can act on events as the comm driver does.
std::function<void(const Event&)> onEvent;

// Socket messages are recorded and then passed to onEvent, so a test's reaction runs during
// dispatch, before the pump takes the next message; everything else, such as PumpUntil's timer,
// goes to the default procedure.
intptr_t Record(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == kClientMessage || message == kServerMessage) {
        const Event event{message, static_cast<Socket>(wParam), SocketEventOf(lParam), SocketErrorOf(lParam)};
        events.push_back(event);
        if (onEvent) onEvent(event);
        return 0;
    }
    return DefaultProcedureWide(window, message, wParam, lParam);
}

// Used as the bind and connect target and as the peer AcceptSocket must report; a failed parse is
// only an EXPECT failure and yields 0.
uint32_t Loopback() {
    uint32_t address = 0;
    EXPECT_TRUE(ParseIPv4("127.0.0.1", &address));
    return address;
}

class SocketEvents : public ::testing::Test {
protected:
    // The class is registered again for every test and a zero-sized window is created, which is
    // the target of the posted socket messages and of PumpUntil's timer.
    void SetUp() override {
        events.clear();
        onEvent = nullptr;
        WindowClassWide record{};
        record.procedure = Record;
        record.className = u"SocketTest";
        ASSERT_NE(RegisterClassWide(&record), 0);
        window = CreateWindowWide(0, u"SocketTest", u"sockets", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    // onEvent is dropped first because its lambda captures locals of a test body that has already
    // returned.
    void TearDown() override {
        onEvent = nullptr;
        for (Socket s : opened) CloseSocket(s);
    }

    // Registers a socket for TearDown to close and returns it unchanged; an invalid one only fails
    // the EXPECT and is still recorded.
    Socket Track(Socket s) {
        EXPECT_NE(s, kInvalidSocket);
        opened.push_back(s);
        return s;
    }

    // Pumps and dispatches until `done` holds; a generous limit only guards against a hang.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        WindowMessage message{};
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // A waiting message is dispatched at once, so Record and onEvent have seen it before
            // done() is asked again.
            if (PeekMessageWide(&message, nullptr, 0, 0, kPeekRemove) != 0) {
                DispatchMessageWide(&message);
            } else {
                // Nothing yet: let GetMessage wait a little, woken by a timer at the latest.
                SetTimer(window, 1, 2);
                // A result of 0 or less is not dispatched, and the timer is killed after each wait
                // and set anew before the next.
                if (GetMessageWide(&message, nullptr, 0, 0) > 0) DispatchMessageWide(&message);
                KillTimer(window, 1);
            }
        }
        return true;
    }

    // The pointer points into events and holds only until it grows or is cleared, so tests look
    // again after pumping.
    const Event* Find(uint32_t message, uint32_t event) const {
        for (const Event& e : events) {
            if (e.message == message && e.event == event) return &e;
        }
        return nullptr;
    }
    size_t Count(uint32_t message, uint32_t event) const {
        size_t n = 0;
        for (const Event& e : events) n += (e.message == message && e.event == event) ? 1 : 0;
        return n;
    }

    // A listener on a free loopback port, reporting accepts as server messages.
    Socket Listen(uint16_t* port) {
        // Port 0 lets the system pick a free port, which SocketLocalAddress reads back into *port;
        // events are selected before bind and listen.
        Socket listener = Track(CreateTcpSocket());
        EXPECT_TRUE(SelectSocketEvents(listener, window, kServerMessage, kSocketAccept | kSocketClose));
        EXPECT_EQ(BindSocket(listener, Loopback(), 0), 0);
        EXPECT_EQ(ListenSocket(listener, 5), 0);
        EXPECT_TRUE(SocketLocalAddress(listener, nullptr, port));
        return listener;
    }

    // A client connected to a listener, with the accepted server end; both ends report events.
    void Connect(Socket* client, Socket* server) {
        uint16_t port = 0;
        Socket listener = Listen(&port);
        *client = Track(CreateTcpSocket());
        ASSERT_TRUE(SelectSocketEvents(*client, window, kClientMessage,
                                       kSocketRead | kSocketWrite | kSocketConnect | kSocketClose));
        // The connect does not wait: it returns 0 if done at once, otherwise nonzero with
        // would-block, and the outcome comes later as a connect event.
        const int32_t started = ConnectSocket(*client, Loopback(), port);
        if (started != 0) {
            EXPECT_EQ(LastSocketError(), kSocketWouldBlock);
        }
        ASSERT_TRUE(PumpUntil([&] { return Find(kServerMessage, kSocketAccept) != nullptr; }));
        uint32_t peer = 0;
        *server = Track(AcceptSocket(listener, &peer, nullptr));
        EXPECT_EQ(peer, Loopback());
        ASSERT_TRUE(SelectSocketEvents(*server, window, kServerMessage, kSocketRead | kSocketWrite | kSocketClose));
        // The client's write event marks the connection as usable, and by then its connect event
        // must already be recorded with kSocketOk.
        ASSERT_TRUE(PumpUntil([&] { return Find(kClientMessage, kSocketWrite) != nullptr; }));
        const Event* connected = Find(kClientMessage, kSocketConnect);
        ASSERT_NE(connected, nullptr);
        EXPECT_EQ(connected->error, kSocketOk);
    }

    // Reads 256-byte pieces until ReceiveSocket returns 0 or less and returns all bytes gathered;
    // the error behind a negative result is not examined.
    std::string Drain(Socket socket) {
        std::string text;
        char buffer[256];
        int32_t n;
        while ((n = ReceiveSocket(socket, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        return text;
    }

    WindowHandle window = nullptr;
    std::vector<Socket> opened;
};

TEST_F(SocketEvents, ExchangeDrivenByEvents) {
    Socket client = kInvalidSocket, server = kInvalidSocket;
    Connect(&client, &server);
    // Connect and write must each have been posted exactly once by the time Connect returns.
    EXPECT_EQ(Count(kClientMessage, kSocketConnect), 1u);
    EXPECT_EQ(Count(kClientMessage, kSocketWrite), 1u);

    std::string atServer, atClient;
    // The server replies from inside its own read handler; atServer accumulates, so "hello" split
    // over several reads still triggers one reply once it is complete.
    onEvent = [&](const Event& e) {
        if (e.message == kServerMessage && e.event == kSocketRead) {
            atServer += Drain(e.socket);
            if (atServer == "hello") {
                // An ASSERT here ends only the lambda, though its failure still counts for the
                // test.
                ASSERT_EQ(SendSocket(server, "world", 5), 5);
            }
        }
        if (e.message == kClientMessage && e.event == kSocketRead) atClient += Drain(e.socket);
    };
    ASSERT_EQ(SendSocket(client, "hello", 5), 5);
    ASSERT_TRUE(PumpUntil([&] { return atClient == "world"; }));
    EXPECT_EQ(atServer, "hello");

    // An orderly close of the server end reaches the client as a close event carrying kSocketOk
    // and the client's own socket.
    ASSERT_TRUE(CloseSocket(server));
    ASSERT_TRUE(PumpUntil([&] { return Find(kClientMessage, kSocketClose) != nullptr; }));
    EXPECT_EQ(Find(kClientMessage, kSocketClose)->error, kSocketOk);
    EXPECT_EQ(Find(kClientMessage, kSocketClose)->socket, client);
}

TEST_F(SocketEvents, DataSentJustBeforeACloseIsReadFirst) {
    Socket client = kInvalidSocket, server = kInvalidSocket;
    Connect(&client, &server);
    std::string atClient;
    onEvent = [&](const Event& e) {
        if (e.message == kClientMessage && e.event == kSocketRead) atClient += Drain(e.socket);
        // The check runs while the close is being dispatched, so every read event for the bytes
        // sent before the close must have come first.
        if (e.message == kClientMessage && e.event == kSocketClose) {
            EXPECT_EQ(atClient, "last words");
        }
    };
    ASSERT_EQ(SendSocket(server, "last words", 10), 10);
    ASSERT_TRUE(CloseSocket(server));
    ASSERT_TRUE(PumpUntil([&] { return Find(kClientMessage, kSocketClose) != nullptr; }));
    EXPECT_EQ(atClient, "last words");
    EXPECT_EQ(Count(kClientMessage, kSocketClose), 1u);
}

TEST_F(SocketEvents, ReadIsPostedAgainWhileDataWaits) {
    Socket client = kInvalidSocket, server = kInvalidSocket;
    Connect(&client, &server);
    std::string atClient;
    onEvent = [&](const Event& e) {
        if (e.message == kClientMessage && e.event == kSocketRead) {
            char byte;  // one byte per event: the rest must be announced again
            if (ReceiveSocket(e.socket, &byte, 1) == 1) atClient += byte;
        }
    };
    ASSERT_EQ(SendSocket(server, "abc", 3), 3);
    ASSERT_TRUE(PumpUntil([&] { return atClient == "abc"; }));
    // Three bytes taken one per event need exactly three read events: 'a', then 'b', then 'c'.
    EXPECT_EQ(Count(kClientMessage, kSocketRead), 3u);
}

TEST_F(SocketEvents, RefusedConnectionIsReportedOnceWithItsError) {
    // A port that was just free and has no listener.
    Socket probe = CreateTcpSocket();
    // Binding to port 0 makes the system choose the port, and closing the probe leaves it with no
    // listener; the probe is not tracked, so it is closed by hand.
    ASSERT_EQ(BindSocket(probe, Loopback(), 0), 0);
    uint16_t port = 0;
    ASSERT_TRUE(SocketLocalAddress(probe, nullptr, &port));
    ASSERT_TRUE(CloseSocket(probe));

    Socket client = Track(CreateTcpSocket());
    ASSERT_TRUE(SelectSocketEvents(client, window, kClientMessage,
                                   kSocketRead | kSocketWrite | kSocketConnect | kSocketClose));
    ConnectSocket(client, Loopback(), port);
    ASSERT_TRUE(PumpUntil([&] { return Find(kClientMessage, kSocketConnect) != nullptr; }));
    EXPECT_EQ(Find(kClientMessage, kSocketConnect)->error, kSocketConnectionRefused);
    // Nothing further for a connection that never was.
    WindowMessage message{};
    // Five rounds of emptying the queue give late postings a chance without blocking; events must
    // still hold only the one connect event.
    for (int i = 0; i < 5; ++i) {
        while (PeekMessageWide(&message, nullptr, 0, 0, kPeekRemove) != 0) DispatchMessageWide(&message);
    }
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SocketEvents, ConnectThatFailsAtOnceIsStillReportedByItsEvent) {
    // A failed host look-up leaves callers with the all-ones address; the attempt must not go silent.
    Socket client = Track(CreateTcpSocket());
    ASSERT_TRUE(SelectSocketEvents(client, window, kClientMessage, kSocketRead | kSocketConnect | kSocketClose));
    EXPECT_EQ(ConnectSocket(client, 0xFFFFFFFFu, 13805), -1);
    // The error is saved before pumping can change it; unless it was would-block, the later
    // connect event must carry the same code.
    const int32_t immediate = LastSocketError();
    ASSERT_TRUE(PumpUntil([&] { return Find(kClientMessage, kSocketConnect) != nullptr; }));
    const Event* connect = Find(kClientMessage, kSocketConnect);
    EXPECT_NE(connect->error, kSocketOk);
    if (immediate != kSocketWouldBlock) {
        EXPECT_EQ(connect->error, immediate);
    }
}

TEST_F(SocketEvents, ResetByPeerIsAnErrorClose) {
    Socket client = kInvalidSocket, server = kInvalidSocket;
    Connect(&client, &server);
    const linger abort{1, 0};  // close with a reset instead of an orderly shutdown
    ASSERT_EQ(setsockopt(static_cast<int>(server), SOL_SOCKET, SO_LINGER, &abort, sizeof abort), 0);
    ASSERT_TRUE(CloseSocket(server));
    ASSERT_TRUE(PumpUntil([&] { return Find(kClientMessage, kSocketClose) != nullptr; }));
    // Unlike the orderly close in ExchangeDrivenByEvents, the close event here carries
    // kSocketConnectionReset.
    EXPECT_EQ(Find(kClientMessage, kSocketClose)->error, kSocketConnectionReset);
}

TEST_F(SocketEvents, WriteIsPostedAfterASendThatWouldHaveBlocked) {
    Socket client = kInvalidSocket, server = kInvalidSocket;
    Connect(&client, &server);
    ASSERT_TRUE(SetSocketBufferSizes(client, 4096, 4096));
    ASSERT_TRUE(SelectSocketEvents(server, window, kServerMessage, kSocketClose));  // nobody reads yet
    // Clears the write event from Connect, so the later Count sees only one posted after the
    // blocked send.
    events.clear();
    std::vector<char> chunk(65536, 'x');
    size_t sent = 0;
    // Sends 64 KiB chunks until one fails; partial sends add to sent, and would-block is the only
    // failure accepted, marking the full state the test needs.
    for (;;) {
        const int32_t n = SendSocket(client, chunk.data(), chunk.size());
        if (n < 0) {
            ASSERT_EQ(LastSocketError(), kSocketWouldBlock);
            break;
        }
        sent += static_cast<size_t>(n);
    }
    WindowMessage message{};
    while (PeekMessageWide(&message, nullptr, 0, 0, kPeekRemove) != 0) DispatchMessageWide(&message);
    EXPECT_EQ(Count(kClientMessage, kSocketWrite), 0u);  // still full

    size_t received = 0;
    // The condition drains the server end on every check, making room, until the client's write
    // event appears; received may be below sent because bytes can remain in transit.
    ASSERT_TRUE(PumpUntil([&] {
        char buffer[65536];
        int32_t n;
        while ((n = ReceiveSocket(server, buffer, sizeof buffer)) > 0) received += static_cast<size_t>(n);
        return Find(kClientMessage, kSocketWrite) != nullptr;
    }));
    EXPECT_EQ(Count(kClientMessage, kSocketWrite), 1u);
    EXPECT_LE(received, sent);
}

TEST_F(SocketEvents, DestroyedWindowGetsNoMoreEvents) {
    Socket client = kInvalidSocket, server = kInvalidSocket;
    Connect(&client, &server);
    // Destroying the window must stop postings for the sockets selected to it, and afterwards
    // selecting events for that handle fails.
    ASSERT_TRUE(DestroyWindow(window));
    events.clear();
    ASSERT_EQ(SendSocket(server, "late", 4), 4);
    WindowMessage message{};
    for (int i = 0; i < 5; ++i) {
        while (PeekMessageWide(&message, nullptr, 0, 0, kPeekRemove) != 0) DispatchMessageWide(&message);
    }
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(SelectSocketEvents(client, window, kClientMessage, kSocketRead));
}

TEST_F(SocketEvents, DatagramsAnnounceReadsAndReportOversizedOnes) {
    Socket receiver = Track(CreateUdpSocket());
    ASSERT_EQ(BindSocket(receiver, Loopback(), 0), 0);
    uint16_t port = 0;
    ASSERT_TRUE(SocketLocalAddress(receiver, nullptr, &port));
    ASSERT_TRUE(SelectSocketEvents(receiver, window, kServerMessage, kSocketRead));
    Socket sender = Track(CreateUdpSocket());
    // Two datagrams of 10 and 2 bytes are queued before any receive.
    ASSERT_EQ(SendSocketTo(sender, "0123456789", 10, Loopback(), port), 10);
    ASSERT_EQ(SendSocketTo(sender, "ok", 2, Loopback(), port), 2);
    ASSERT_TRUE(PumpUntil([&] { return Find(kServerMessage, kSocketRead) != nullptr; }));

    char buffer[4];
    uint32_t from = 0;
    // The 10-byte datagram does not fit the 4-byte buffer: the call returns -1 with
    // kSocketMessageTooLong, yet the buffer holds "0123" and the sender is reported. The rest is
    // discarded, so the next call gets the 2-byte "ok" and the third finds nothing.
    EXPECT_EQ(ReceiveSocketFrom(receiver, buffer, sizeof buffer, &from, nullptr), -1);
    EXPECT_EQ(LastSocketError(), kSocketMessageTooLong);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(from, Loopback());
    EXPECT_EQ(ReceiveSocketFrom(receiver, buffer, sizeof buffer, nullptr, nullptr), 2);
    EXPECT_EQ(ReceiveSocketFrom(receiver, buffer, sizeof buffer, nullptr, nullptr), -1);
    EXPECT_EQ(LastSocketError(), kSocketWouldBlock);
}

TEST(SocketCalls, AddressesAndErrors) {
    struct Case {
        const char* text;
        bool valid;
        uint32_t bytes[4];
    };
    const Case cases[] = {
        {"127.0.0.1", true, {127, 0, 0, 1}}, {"10.20.30.40", true, {10, 20, 30, 40}},
        {"256.1.1.1", false, {}},            {"1.2.3", false, {}},
        {"host.example", false, {}},         {"", false, {}},
    };
    for (const Case& c : cases) {
        uint32_t address = 0;
        ASSERT_EQ(ParseIPv4(c.text, &address), c.valid) << c.text;
        if (!c.valid) continue;
        // The address bytes in memory must follow the dotted order, and FormatIPv4 must give back
        // the exact text.
        const auto* bytes = reinterpret_cast<const uint8_t*>(&address);  // network order in memory
        for (int i = 0; i < 4; ++i) EXPECT_EQ(bytes[i], c.bytes[i]) << c.text;
        EXPECT_EQ(FormatIPv4(address), c.text);
    }
    EXPECT_FALSE(ParseIPv4(nullptr, nullptr));

    uint32_t local = 0;
    ASSERT_TRUE(ResolveHost("localhost", &local));
    EXPECT_EQ(FormatIPv4(local), "127.0.0.1");
    EXPECT_FALSE(ResolveHost("", &local));

    // A TCP socket that never connected refuses to send with kSocketNotConnected and has no peer
    // address; closing or selecting on kInvalidSocket fails.
    Socket unconnected = CreateTcpSocket();
    ASSERT_NE(unconnected, kInvalidSocket);
    char byte = 0;
    EXPECT_EQ(SendSocket(unconnected, &byte, 1), -1);
    EXPECT_EQ(LastSocketError(), kSocketNotConnected);
    EXPECT_FALSE(SocketPeerAddress(unconnected, nullptr, nullptr));
    EXPECT_TRUE(CloseSocket(unconnected));
    EXPECT_FALSE(CloseSocket(kInvalidSocket));
    EXPECT_FALSE(SelectSocketEvents(kInvalidSocket, nullptr, kClientMessage, kSocketRead));
}

// A second bind to the port of a listening socket fails with kSocketAddressInUse; these sockets
// are untracked and are closed here by hand.
TEST(SocketCalls, AddressInUse) {
    Socket first = CreateTcpSocket();
    uint32_t loopback = 0;
    ASSERT_TRUE(ParseIPv4("127.0.0.1", &loopback));
    ASSERT_EQ(BindSocket(first, loopback, 0), 0);
    ASSERT_EQ(ListenSocket(first, 1), 0);
    uint16_t port = 0;
    ASSERT_TRUE(SocketLocalAddress(first, nullptr, &port));
    Socket second = CreateTcpSocket();
    EXPECT_EQ(BindSocket(second, loopback, port), -1);
    EXPECT_EQ(LastSocketError(), kSocketAddressInUse);
    CloseSocket(second);
    CloseSocket(first);
}

}  // namespace
