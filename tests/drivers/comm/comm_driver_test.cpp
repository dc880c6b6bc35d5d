// Q_socks2 against loopback servers: connecting and its failures, the output queue in its modes,
// blocking output that is never lost, reads, closes, and the statistics written at unload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm_test_support.h"
#include "platform/profile.h"
#include "temp_folder.h"

namespace {

using comm_test::LoopbackServer;
using comm_test::Pattern;
using comm_test::PumpMessages;
using comm_test::PumpUntil;

// Marks a callback that has not been called; tests wait until the field differs from it.
constexpr int32_t kNoCallback = -1;

// What the driver reported through the client's callbacks, in order.
struct Recorder {
    // One string per callback in call order, such as "connect 0", "receive" or "close 0".
    std::vector<std::string> events;
    int32_t connectError = kNoCallback;
    int32_t closeError = kNoCallback;
    int connects = 0;
    // All received bytes joined in arrival order; `deliveries` holds each callback's byte count.
    std::vector<uint8_t> received;
    std::vector<uint32_t> deliveries;
    // Set by a test that wants the receive callback to act on the driver.
    std::function<void()> onReceive;
};
// Global because the callbacks are plain functions with no context; reset in SetUp and before each
// connect case.
Recorder recorder;

void OnConnect(int32_t error) {
    recorder.connectError = error;
    ++recorder.connects;
    recorder.events.push_back("connect " + std::to_string(error));
}
// The first argument is not used.
void OnReceive(int32_t, uint32_t count, const uint8_t* bytes) {
    recorder.received.insert(recorder.received.end(), bytes, bytes + count);
    recorder.deliveries.push_back(count);
    recorder.events.push_back("receive");
    if (recorder.onReceive) recorder.onReceive();
}
void OnClose(int32_t error) {
    recorder.closeError = error;
    recorder.events.push_back("close " + std::to_string(error));
}
// Datagrams are only noted as an event.
void OnDatagram(int32_t, uint32_t, const uint8_t*) { recorder.events.push_back("datagram"); }

// Every send call the driver makes, with what it asked for and what the socket did.
struct SendCall {
    size_t requested;
    int32_t result;
    int32_t error;
};
// Cleared in SetUp, and by tests after connecting so that only their own sends are counted.
std::vector<SendCall> sendCalls;
// Installed through setSend in place of the driver's send; the error is read right after a failed
// call, before any other socket call can change it.
int32_t RecordingSend(platform::Socket socket, const void* bytes, size_t count) {
    const int32_t result = platform::SendSocket(socket, bytes, count);
    sendCalls.push_back(SendCall{count, result, result < 0 ? platform::LastSocketError() : 0});
    return result;
}
// Bytes accepted by each successful call, with failures and zero results left out; a 3000-byte
// message gives {1400, 1400, 200}.
std::vector<size_t> SentPieces() {
    std::vector<size_t> pieces;
    for (const SendCall& call : sendCalls)
        if (call.result > 0) pieces.push_back(static_cast<size_t>(call.result));
    return pieces;
}

// The test's clock: after setClock(&TestClock) the driver reads testNow, and setClock(nullptr)
// clears the override.
uint32_t testNow = 0;
uint32_t TestClock() { return testNow; }

class Socks2 : public ::testing::Test {
protected:
    static void SetUpTestSuite() { driver = comm_test::LoadDriver(); }
    static void TearDownTestSuite() {
        platform::FreeLibrary(driver.library);
        driver = comm_test::CommDriver{};
    }

    // The recorder and the send log are reset before initEx, so nothing from an earlier test is
    // counted; each test starts with no clock override.
    void SetUp() override {
        ASSERT_NE(driver.initEx, nullptr);
        recorder = Recorder{};
        sendCalls.clear();
        driver.setSend(&RecordingSend);
        driver.setClock(nullptr);
        ASSERT_EQ(driver.initEx(&OnConnect, &OnReceive, &OnClose, &OnDatagram), 1);
    }
    // Hold mode is switched off before unloading so it does not carry into the next test; the last
    // pump dispatches messages still queued for this test's sockets.
    void TearDown() override {
        driver.close();
        driver.config(drivers::kCommConfigHoldOff, 0);
        driver.unload();
        driver.setSend(nullptr);
        driver.setClock(nullptr);
        PumpMessages();
    }

    // Connects to the server and waits until both ends see the connection.
    void Connect(LoopbackServer& server) {
        // connect only starts the attempt and returns 1; the outcome arrives through OnConnect
        // while pumping. The server accepts only inside Serve, so both ends are waited for.
        ASSERT_EQ(driver.connect("127.0.0.1", server.Port()), 1);
        ASSERT_TRUE(PumpUntil([&] { return recorder.connectError != kNoCallback && server.Accepted(); }, &server));
        ASSERT_EQ(recorder.connectError, 0);
    }

    // Reads from quorin.ini in the test's folder; "missing" makes an absent key fail any
    // comparison with a number.
    std::string Statistic(const char* key) {
        return platform::ProfileGetString("Bandwidth Usage Statistics", key, std::string("missing"),
                                          (folder.Path() / "quorin.ini").string());
    }

    static comm_test::CommDriver driver;
    testing_support::TempFolder folder;
    testing_support::ScopedCurrentFolder current{folder.Path()};
};

comm_test::CommDriver Socks2::driver;

TEST_F(Socks2, IdentifiesItselfAndAnswersItsConfigurationOperations) {
    EXPECT_EQ(driver.type(), drivers::kKindCommunications);
    EXPECT_STREQ(driver.name(), "TCP/IP");
    for (const drivers::DriverEntry& entry : drivers::kCommEntries)
        EXPECT_NE(platform::BindEntry(driver.library, entry.name), nullptr) << entry.name;
    EXPECT_NE(driver.setup, nullptr);

    // The port lies in 12804 to 12931 and stays the same for later calls.
    const int32_t port = driver.config(drivers::kCommConfigDatagramPort, 0);
    EXPECT_GE(port, 12804);
    EXPECT_LE(port, 12804 + 127);
    EXPECT_EQ(driver.config(drivers::kCommConfigDatagramPort, 0), port) << "chosen once per session";
    // Storing a value and running a service pass both return 1, while 0, 6, -1 and 1000 are
    // unknown operations answered with 0.
    EXPECT_EQ(driver.config(drivers::kCommConfigStoreValue, 42), 1);
    EXPECT_EQ(driver.config(drivers::kCommConfigService, 0), 1);
    for (int32_t unknown : {0, 6, -1, 1000}) EXPECT_EQ(driver.config(unknown, 0), 0) << unknown;

    const uint8_t bytes[] = {1, 2, 3};
    // The UDP send returns 0 here.
    EXPECT_EQ(driver.sendUdp(sizeof bytes, bytes), 0);
}

TEST_F(Socks2, SendingWithoutAnOpenConnectionQueuesNothing) {
    const uint8_t bytes[] = {1, 2, 3};
    // A send before connecting returns 0.
    EXPECT_EQ(driver.send(sizeof bytes, bytes), 0) << "before any connect";

    LoopbackServer server;
    Connect(server);
    EXPECT_EQ(driver.close(), 1);
    EXPECT_EQ(driver.send(sizeof bytes, bytes), 0) << "after close";
    // A refused send never reaches the socket.
    EXPECT_TRUE(sendCalls.empty());

    driver.unload();
    // Refused sends are not counted in the statistics that unload writes.
    EXPECT_EQ(Statistic("TCP Packets Sent (raw)"), "0");
}

TEST_F(Socks2, ConnectOutcomesArriveThroughTheConnectCallback) {
    LoopbackServer server;
    // A port nothing listens on: bound and let go again.
    platform::Socket probe = platform::CreateTcpSocket();
    uint32_t loopback = 0;
    platform::ParseIPv4("127.0.0.1", &loopback);
    ASSERT_EQ(platform::BindSocket(probe, loopback, 0), 0);
    uint16_t closedPort = 0;
    platform::SocketLocalAddress(probe, nullptr, &closedPort);
    platform::CloseSocket(probe);

    struct Case {
        const char* server;
        int32_t port;
        int32_t error;
    };
    const Case cases[] = {
        {"127.0.0.1", server.Port(), 0},
        {"localhost", server.Port(), 0},  // a host name, looked up
        {"127.0.0.1", closedPort, platform::kSocketConnectionRefused},
        // An empty label makes the look-up fail on this machine, without asking any name server.
        {"no..such..host", server.Port(), platform::kSocketHostNotFound},
        {"127.0.0.1", 70000, platform::kSocketInvalidArgument},
    };
    // connect returns 1 even for a bad host, port or address; the error comes only through the one
    // connect callback, with no close callback.
    for (const Case& c : cases) {
        recorder = Recorder{};
        EXPECT_EQ(driver.connect(c.server, c.port), 1) << c.server;
        ASSERT_TRUE(PumpUntil([] { return recorder.connectError != kNoCallback; }, &server)) << c.server;
        EXPECT_EQ(recorder.connectError, c.error) << c.server << ":" << c.port;
        EXPECT_EQ(recorder.connects, 1) << c.server;
        EXPECT_EQ(recorder.closeError, kNoCallback) << c.server;
        // Drops the accepted end so that Serve can accept the next case's connection.
        server.ClosePeer();
    }
}

TEST_F(Socks2, WithoutHoldEachMessageLeavesAtOnceInPiecesOf1400) {
    LoopbackServer server;
    Connect(server);
    // Only the sends below are checked.
    sendCalls.clear();

    const std::vector<uint8_t> small = Pattern(5);
    EXPECT_EQ(driver.send(static_cast<uint32_t>(small.size()), small.data()), 1);
    EXPECT_EQ(SentPieces(), (std::vector<size_t>{5})) << "sent inside the call, no pump needed";

    const std::vector<uint8_t> large = Pattern(3000, 5);
    EXPECT_EQ(driver.send(static_cast<uint32_t>(large.size()), large.data()), 1);
    // The 3000-byte message leaves inside the call as 1400 + 1400 + 200.
    EXPECT_EQ(SentPieces(), (std::vector<size_t>{5, 1400, 1400, 200}));

    ASSERT_TRUE(PumpUntil([&] { return server.Received().size() == 3005; }, &server));
    // Pattern(3000, 5) continues the 5-byte message, so the server must see Pattern(3005) exactly.
    EXPECT_EQ(server.Received(), Pattern(3005));
}

TEST_F(Socks2, HoldModeSendsOnlyFromServicePassesWhenDue) {
    driver.setClock(&TestClock);
    // Fake time starts at 100000 ms.
    testNow = 100000;
    LoopbackServer server;
    Connect(server);
    ASSERT_EQ(driver.config(drivers::kCommConfigHoldOn, 0), 1);
    driver.config(drivers::kCommConfigService, 0);  // the last flush is now
    sendCalls.clear();

    const std::vector<uint8_t> bytes = Pattern(810);
    // Only the first 10 of the 810 bytes are queued.
    ASSERT_EQ(driver.send(10, bytes.data()), 1);
    // Pumping alone never sends in hold mode.
    for (int pass = 0; pass < 5; ++pass) PumpMessages();
    EXPECT_TRUE(sendCalls.empty());

    struct Pass {
        uint32_t at;
        std::vector<size_t> sentSoFar;
    };
    // 100 ms and exactly 200 ms after the last flush send nothing; 201 ms sends the 10 bytes.
    const Pass passes[] = {
        {100100, {}},
        {100200, {}},    // exactly the interval: not yet
        {100201, {10}},  // first pass more than 200 ms after the last flush
    };
    for (const Pass& pass : passes) {
        testNow = pass.at;
        driver.config(drivers::kCommConfigService, 0);
        EXPECT_EQ(SentPieces(), pass.sentSoFar) << pass.at;
    }

    // 799 bytes wait; the 800th makes the very next pass send them, at once.
    ASSERT_EQ(driver.send(799, bytes.data() + 10), 1);
    // 1 ms after the last flush, with 799 bytes queued, nothing is sent.
    testNow = 100202;
    driver.config(drivers::kCommConfigService, 0);
    EXPECT_EQ(SentPieces(), (std::vector<size_t>{10}));
    ASSERT_EQ(driver.send(1, bytes.data() + 809), 1);
    EXPECT_EQ(SentPieces(), (std::vector<size_t>{10})) << "queued, not sent, in hold mode";
    // 1 ms later again, all 800 queued bytes go out as one piece.
    testNow = 100203;
    driver.config(drivers::kCommConfigService, 0);
    EXPECT_EQ(SentPieces(), (std::vector<size_t>{10, 800}));

    ASSERT_TRUE(PumpUntil([&] { return server.Received().size() == 810; }, &server));
    EXPECT_EQ(server.Received(), bytes);

    // A clock that went back by more than the interval counts as time gone.
    ASSERT_EQ(driver.send(3, bytes.data()), 1);
    // 300 ms before the last flush, which is more than the 200 ms interval, so the 3 bytes are
    // sent.
    testNow = 100203 - 300;
    driver.config(drivers::kCommConfigService, 0);
    EXPECT_EQ(SentPieces(), (std::vector<size_t>{10, 800, 3}));

    // Hold off: straight out again.
    ASSERT_EQ(driver.config(drivers::kCommConfigHoldOff, 0), 1);
    // With hold off, send goes out inside the call again.
    ASSERT_EQ(driver.send(4, bytes.data()), 1);
    EXPECT_EQ(SentPieces(), (std::vector<size_t>{10, 800, 3, 4}));
}

TEST_F(Socks2, BlockedOutputWaitsForTheWriteEventAndIsNeverLost) {
    // A 4096-byte receive window and a server that does not read make the socket block quickly.
    LoopbackServer server(4096);
    server.reading = false;
    Connect(server);
    sendCalls.clear();

    // Far more than both socket buffers hold while the server does not read.
    const std::vector<uint8_t> first = Pattern(1 << 20);
    // One MiB is accepted with 1 even though the socket blocks; the last call fails with
    // would-block and every call before it offered a full 1400-byte piece.
    ASSERT_EQ(driver.send(static_cast<uint32_t>(first.size()), first.data()), 1);
    ASSERT_FALSE(sendCalls.empty());
    EXPECT_EQ(sendCalls.back().result, -1);
    EXPECT_EQ(sendCalls.back().error, platform::kSocketWouldBlock);
    for (size_t i = 0; i + 1 < sendCalls.size(); ++i) EXPECT_EQ(sendCalls[i].requested, 1400u) << i;

    // Blocked: more output and service passes try nothing until the socket says it is writable.
    const size_t callsWhenBlocked = sendCalls.size();
    const std::vector<uint8_t> second = Pattern(5000, first.size());
    ASSERT_EQ(driver.send(static_cast<uint32_t>(second.size()), second.data()), 1);
    driver.setClock(&TestClock);
    // Fake time 100 s ahead rules out a timer as the reason nothing is sent: the pass still makes
    // no send call.
    testNow = platform::MillisecondTimer() + 100000;
    driver.config(drivers::kCommConfigService, 0);
    EXPECT_EQ(sendCalls.size(), callsWhenBlocked);
    driver.setClock(nullptr);

    server.reading = true;
    const size_t total = first.size() + second.size();
    // A service pass runs on every pump pass while the server reads again.
    ASSERT_TRUE(PumpUntil([&] { return server.Received().size() >= total; }, &server,
                          [] { driver.config(drivers::kCommConfigService, 0); }));
    EXPECT_EQ(server.Received().size(), total);
    // The second message's pattern starts at first.size(), so both together must equal
    // Pattern(total).
    EXPECT_TRUE(server.Received() == Pattern(total)) << "every byte, in order";
    EXPECT_GT(sendCalls.size(), callsWhenBlocked) << "the write event resumed sending";

    // Would-block failures are counted here to match the statistic that unload writes.
    size_t blockingErrors = 0;
    uint32_t sentBytes = 0;
    for (const SendCall& call : sendCalls) {
        if (call.result < 0 && call.error == platform::kSocketWouldBlock) ++blockingErrors;
        if (call.result > 0) sentBytes += static_cast<uint32_t>(call.result);
    }
    EXPECT_EQ(sentBytes, total);
    driver.unload();
    EXPECT_EQ(Statistic("TCP Blocking Errors"), std::to_string(blockingErrors));
    // "raw" counts the two send calls the test made, while "Bytes Sent" counts every byte.
    EXPECT_EQ(Statistic("TCP Packets Sent (raw)"), "2");
    EXPECT_EQ(Statistic("TCP Bytes Sent"), std::to_string(total));
}

TEST_F(Socks2, ReadsDrainTheSocketAndStatisticsCountTheSession) {
    LoopbackServer server;
    Connect(server);
    sendCalls.clear();

    const std::vector<uint8_t> incoming = Pattern(100000, 7);
    server.Send(incoming);
    ASSERT_TRUE(PumpUntil([&] { return recorder.received.size() >= incoming.size(); }, &server));
    EXPECT_TRUE(recorder.received == incoming);
    // 100000 bytes in deliveries of at most 8192 need at least 13 (100000 / 8192 is about 12.2).
    EXPECT_GE(recorder.deliveries.size(), 13u) << "no more than 8192 bytes a delivery";
    for (uint32_t count : recorder.deliveries) {
        EXPECT_GT(count, 0u);
        EXPECT_LE(count, 8192u);
    }

    const std::vector<uint8_t> outgoing = Pattern(3000);
    ASSERT_EQ(driver.send(static_cast<uint32_t>(outgoing.size()), outgoing.data()), 1);
    ASSERT_EQ(driver.send(5, outgoing.data()), 1);
    const size_t actualSends = SentPieces().size();
    // 3000 bytes in three pieces plus the 5-byte message make four socket sends.
    EXPECT_EQ(actualSends, 4u);
    ASSERT_TRUE(PumpUntil([&] { return server.Received().size() == 3005; }, &server));

    ASSERT_EQ(driver.unload(), 1);
    const std::string deliveries = std::to_string(recorder.deliveries.size());
    struct Key {
        const char* key;
        std::string value;
    };
    // Headers count 48 bytes per delivery received and per socket send; "raw" counts the two send
    // calls, and no UDP traffic took place.
    const Key keys[] = {
        {"TCP Packets Received", deliveries},
        {"TCP Bytes Received", "100000"},
        {"TCP Header Received", std::to_string(48 * recorder.deliveries.size())},
        {"TCP Packets Sent (raw)", "2"},
        {"TCP Packets Sent (actual)", std::to_string(actualSends)},
        {"TCP Bytes Sent", "3005"},
        {"TCP Header Sent", std::to_string(48 * actualSends)},
        {"TCP Blocking Errors", "0"},
        {"UDP Packets Received", "0"},
        {"UDP Bytes Received", "0"},
        {"UDP Header Received", "0"},
        {"UDP Packets Sent", "0"},
        {"UDP Bytes Sent", "0"},
        {"UDP Header Sent", "0"},
    };
    // The statistics are read after unload, which writes them.
    for (const Key& key : keys) EXPECT_EQ(Statistic(key.key), key.value) << key.key;
}

TEST_F(Socks2, ThePeerClosingReachesTheCloseCallbackAfterItsLastBytes) {
    LoopbackServer server;
    Connect(server);
    server.Send(Pattern(20));
    // The server sends 20 bytes, then closes once they are gone.
    server.CloseWhenSent();
    ASSERT_TRUE(PumpUntil([] { return recorder.closeError != kNoCallback; }, &server));
    EXPECT_EQ(recorder.closeError, 0);
    EXPECT_EQ(recorder.received, Pattern(20));
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.front(), "connect 0");
    // The close callback reports 0 and comes after every byte.
    EXPECT_EQ(recorder.events.back(), "close 0");
}

TEST_F(Socks2, AReceiveCallbackThatClosesStopsTheDelivery) {
    LoopbackServer server;
    Connect(server);
    // The receive callback closes the connection from inside the first delivery.
    recorder.onReceive = [] { driver.close(); };
    // 50000 bytes need several deliveries of at most 8192 bytes.
    server.Send(Pattern(50000));
    ASSERT_TRUE(PumpUntil([] { return !recorder.deliveries.empty(); }, &server));
    // Further passes must bring neither another delivery nor a close callback.
    for (int pass = 0; pass < 20; ++pass) {
        PumpMessages();
        server.Serve();
    }
    EXPECT_EQ(recorder.deliveries.size(), 1u);
    EXPECT_EQ(recorder.closeError, kNoCallback) << "a connection the client closed is not reported lost";
}

TEST_F(Socks2, EventsOfAReplacedConnectionNeverReachTheClient) {
    LoopbackServer first;
    Connect(first);
    first.CloseWhenSent();
    first.Serve();
    // Wait until the close of the first connection is posted, but leave it undelivered: looking
    // without removing pumps the socket events into the queue and dispatches nothing.
    bool closePosted = false;
    const uint32_t start = platform::MillisecondTimer();
    // Waits up to 10 seconds for a queued message numbered kMsgUser + 5 whose socket event
    // includes kSocketClose.
    while (!closePosted && platform::MillisecondTimer() - start < 10000) {
        platform::WindowMessage message{};
        closePosted = platform::PeekMessageAnsi(&message, nullptr, platform::kMsgUser + 5, platform::kMsgUser + 5,
                                                platform::kPeekNoRemove) != 0 &&
                      (platform::SocketEventOf(message.lParam) & platform::kSocketClose) != 0;
        if (!closePosted) platform::SleepFor(1, false);
    }
    ASSERT_TRUE(closePosted);

    LoopbackServer second;
    recorder = Recorder{};
    // The new connect is made while the old connection's close is still queued.
    ASSERT_EQ(driver.connect("127.0.0.1", second.Port()), 1);
    ASSERT_TRUE(PumpUntil([&] { return recorder.connectError != kNoCallback && second.Accepted(); }, &second));
    EXPECT_EQ(recorder.connectError, 0);
    // These passes dispatch the stale close, which must not reach OnClose.
    for (int pass = 0; pass < 20; ++pass) PumpMessages();
    EXPECT_EQ(recorder.closeError, kNoCallback) << "the old close must not end the new connection";

    const std::vector<uint8_t> bytes = Pattern(64);
    // The new connection must still carry data after the stale event.
    ASSERT_EQ(driver.send(static_cast<uint32_t>(bytes.size()), bytes.data()), 1);
    ASSERT_TRUE(PumpUntil([&] { return second.Received().size() == bytes.size(); }, &second));
    EXPECT_EQ(second.Received(), bytes);
}

TEST_F(Socks2, TheOlderInitialisationUsesTheReceiveCallbackForBoth) {
    // Undoes SetUp's initEx, then initialises with three callbacks and no datagram callback.
    driver.unload();
    ASSERT_EQ(driver.init(&OnConnect, &OnReceive, &OnClose), 1);
    LoopbackServer server;
    Connect(server);
    server.Send(Pattern(10));
    // Received bytes still reach OnReceive after the older initialisation.
    ASSERT_TRUE(PumpUntil([] { return recorder.received.size() == 10; }, &server));
    EXPECT_EQ(recorder.received, Pattern(10));
}

}  // namespace
