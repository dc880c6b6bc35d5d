// Q_dplay8 loaded as the client loads it and driven against a message-session server of the test's
// own: the port rule, connect outcomes, deliveries only at service passes, hold mode, sends from
// inside a callback, the session's end, big messages and floods, and the statistics at unload.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <functional>
#include <string>
#include <vector>

#include "comm/dplay8_test_hooks.h"
#include "corvane/dplay.h"
#include "drivers/comm_driver.h"
#include "drivers/export_binding.h"
#include "enet_test_server.h"
#include "platform/clock.h"
#include "platform/library.h"
#include "platform/profile.h"
#include "temp_folder.h"

namespace {

using testing_support::EnetTestServer;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kNoCallback = 1;  // no connect or close callback yet (the driver reports 0 or below)
// Base for the driver's two timeouts: SetUp gives five times this (5000 ms), and the tests for
// failed connects and a vanished server drop to 1000 ms so these cases end well inside PassUntil's
// 15 s limit.
constexpr uint32_t kShortTimeoutMs = 1000;

// The application a session must be for, written out here so a change on the driver's side shows.
uint32_t QuorinToken() {
    // The test servers take this token, so only a session for this application is accepted;
    // QuorinToken() ^ 1 gives a server for another application, which refuses the client.
    const corvane::DirectPlay::ApplicationId id{0x46328691, 0x3612, 0x4078, {0x90, 0x84, 0x9C, 0xC5, 0x75, 0x97, 0x13, 0x05}};
    return corvane::DirectPlay::ConnectToken(id, corvane::WideString(u"quorin_dp"));
}

// The driver's callbacks are plain functions with no context, so they write into this one global;
// SetUp and every loop case reset it with Recorder{}. The counters let PassUntil wait for a
// callback, and deliveries keeps each receive call's byte count, so one delivery of 6 bytes can be
// told from three smaller ones.
struct Recorder {
    int32_t connectResult = kNoCallback;
    int32_t closeError = kNoCallback;
    int connects = 0, closes = 0;
    Bytes received;
    std::vector<uint32_t> deliveries;
    // Runs after the bytes are recorded, so a test can act (for example, send) from inside the
    // receive callback.
    std::function<void()> onReceive;
};
Recorder recorder;

void OnConnect(int32_t error) {
    recorder.connectResult = error;
    ++recorder.connects;
}
void OnReceive(int32_t, uint32_t count, const uint8_t* bytes) {
    recorder.received.insert(recorder.received.end(), bytes, bytes + count);
    recorder.deliveries.push_back(count);
    if (recorder.onReceive) recorder.onReceive();
}
void OnClose(int32_t error) {
    recorder.closeError = error;
    ++recorder.closes;
}

// Fake time handed to the driver through setClock(&TestClock), so the hold-mode test decides
// exactly when 100 ms have passed; SetUp and TearDown pass nullptr so no test's fake clock carries
// into the next.
uint32_t testNow = 0;
uint32_t TestClock() { return testNow; }

// Byte i is (i + offset) % 251, so consecutive slices join up: Pattern(10), Pattern(20, 10) and
// Pattern(5, 30) laid end to end equal Pattern(35).
Bytes Pattern(size_t count, size_t offset = 0) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>((i + offset) % 251);
    return bytes;
}

// The library is loaded once for the whole suite and kept in the static d, while every test gets a
// fresh engine from initEx, a fresh temp folder made current, and close plus unload at its end.
class Dplay8 : public ::testing::Test {
protected:
    struct Entries {
        platform::Library* library = nullptr;
        drivers::InfxGetDriverTypeFn type = nullptr;
        drivers::InfxGetDriverNameFn name = nullptr;
        drivers::InitCommEngineExFn initEx = nullptr;
        drivers::ConnectCommEngineFn connect = nullptr;
        drivers::SendToCommEngineFn send = nullptr;
        drivers::SendToCommEngineUDPFn sendUdp = nullptr;
        drivers::CloseCommEngineFn close = nullptr;
        drivers::UnloadCommEngineFn unload = nullptr;
        drivers::CommConfigFn config = nullptr;
        // These two entries are test hooks, bound by entry name rather than through
        // drivers::BindExport.
        comm::Dplay8SetMillisecondSourceFn setClock = nullptr;
        comm::Dplay8SetTimeoutsFn setTimeouts = nullptr;
    };

    static void SetUpTestSuite() {
        // The name the client's configuration gives it.
        const std::string name = std::string(std::getenv("QUORIN_GAME_DIR")) + "/Q_dplay8.so";
        d.library = platform::LoadLibrary(name);
        ASSERT_NE(d.library, nullptr) << platform::LibraryError();
        d.type = drivers::BindExport(d.library, drivers::kInfxGetDriverType);
        d.name = drivers::BindExport(d.library, drivers::kInfxGetDriverName);
        d.initEx = drivers::BindExport(d.library, drivers::kInitCommEngineEx);
        d.connect = drivers::BindExport(d.library, drivers::kConnectCommEngine);
        d.send = drivers::BindExport(d.library, drivers::kSendToCommEngine);
        d.sendUdp = drivers::BindExport(d.library, drivers::kSendToCommEngineUDP);
        d.close = drivers::BindExport(d.library, drivers::kCloseCommEngine);
        d.unload = drivers::BindExport(d.library, drivers::kUnloadCommEngine);
        d.config = drivers::BindExport(d.library, drivers::kCommConfig);
        d.setClock = platform::BindEntryAs<comm::Dplay8SetMillisecondSourceFn>(d.library, comm::kDplay8SetMillisecondSourceEntry);
        d.setTimeouts = platform::BindEntryAs<comm::Dplay8SetTimeoutsFn>(d.library, comm::kDplay8SetTimeoutsEntry);
    }
    static void TearDownTestSuite() { platform::FreeLibrary(d.library); }

    // Checking setTimeouts also stops every test when SetUpTestSuite failed, because d then holds
    // null entries.
    void SetUp() override {
        ASSERT_NE(d.setTimeouts, nullptr);
        recorder = Recorder{};
        d.setClock(nullptr);
        d.setTimeouts(kShortTimeoutMs * 5, kShortTimeoutMs * 5);
        ASSERT_EQ(d.initEx(&OnConnect, &OnReceive, &OnClose, nullptr), 1);
    }
    // Unload writes the statistics into quorin.ini in the current folder, which is this test's
    // temp folder; the tests that read statistics call unload themselves first.
    void TearDown() override {
        d.close();
        d.unload();
        d.setClock(nullptr);
    }

    // Service passes (with the server served between them) until the condition holds. The limit
    // only keeps a broken driver from hanging the run.
    bool PassUntil(const std::function<bool()>& condition, EnetTestServer* server = nullptr) {
        // Each round runs one service pass, then serves the server once (or sleeps 1 ms when there
        // is none), then checks the condition; after 15 s the condition is checked one last time.
        const uint32_t start = platform::MillisecondTimer();
        while (platform::MillisecondTimer() - start < 15000) {
            d.config(drivers::kCommConfigService, 0);
            if (server != nullptr) server->Serve(1);
            else platform::SleepFor(1, false);
            if (condition()) return true;
        }
        return condition();
    }

    // connect returning 1 only means the request was taken; the outcome comes later through
    // OnConnect during service passes. Port() - 100 is given because the driver adds 100 for ports
    // from 7000: a server on 13905 is reached by passing 13805.
    void Connect(EnetTestServer& server) {
        ASSERT_TRUE(server.Ready());
        ASSERT_EQ(d.connect("127.0.0.1", server.Port() - 100), 1);
        ASSERT_TRUE(PassUntil([&] { return recorder.connects > 0 && server.Connected(); }, &server));
        ASSERT_EQ(recorder.connectResult, 0);
    }

    // Serves until the client acknowledged everything, so it all lies in the driver's buffer.
    void WaitUntilReceived(EnetTestServer& server) {
        const uint32_t start = platform::MillisecondTimer();
        while (!server.AllAcknowledged() && platform::MillisecondTimer() - start < 15000) server.Serve(1);
        ASSERT_TRUE(server.AllAcknowledged());
        // The acknowledgement leaves as the service thread takes the message in; give it a moment
        // to hand the bytes over.
        platform::SleepFor(50, false);
    }

    // Returns "missing" when the key is absent, so a test can tell an unwritten statistic from
    // "0".
    std::string Statistic(const char* key) {
        return platform::ProfileGetString("Bandwidth Usage Statistics", key, std::string("missing"),
                                          (folder.Path() / "quorin.ini").string());
    }

    static Entries d;
    testing_support::TempFolder folder;
    // Declared after folder, so the folder exists before it is made current and is left before the
    // folder is removed.
    testing_support::ScopedCurrentFolder current{folder.Path()};
};

Dplay8::Entries Dplay8::d;

TEST_F(Dplay8, IdentifiesItselfAndRefusesSendsWithoutASession) {
    EXPECT_EQ(d.type(), drivers::kKindCommunications);
    EXPECT_STREQ(d.name(), "DirectPlay 8");
    for (const drivers::DriverEntry& entry : drivers::kCommEntries)
        EXPECT_NE(platform::BindEntry(d.library, entry.name), nullptr) << entry.name;
    // The announced datagram port is a fixed 5555, asked for here with no session.
    EXPECT_EQ(d.config(drivers::kCommConfigDatagramPort, 0), 5555);
    // Unknown configuration codes answer 0, while the two hold codes answer 1 even with no
    // session.
    for (int32_t unknown : {0, 1, 6, -1}) EXPECT_EQ(d.config(unknown, 0), 0) << unknown;
    EXPECT_EQ(d.config(drivers::kCommConfigHoldOn, 0), 1);
    EXPECT_EQ(d.config(drivers::kCommConfigHoldOff, 0), 1);

    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(d.send(sizeof bytes, bytes), 0) << "no session: the bytes could never leave";
    EXPECT_EQ(d.sendUdp(sizeof bytes, bytes), 0);
    // Unloading with no session still writes the statistics; TearDown then closes and unloads an
    // engine that is already unloaded.
    d.unload();
    EXPECT_EQ(Statistic("DirectPlay Packets Sent (raw)"), "0");
    // The announced port does not depend on a driver object or a connection.
    EXPECT_EQ(d.config(drivers::kCommConfigDatagramPort, 0), 5555);
}

TEST_F(Dplay8, TheSessionPortFollowsTheGivenPort) {
    // Both token ports lead to 13905; ports from 7000 move up by 100.
    EnetTestServer tokenServer(QuorinToken(), 13905);
    ASSERT_TRUE(tokenServer.Ready()) << "port 13905 is taken on this machine";
    for (int32_t port : {6668, 13805}) {
        recorder = Recorder{};
        ASSERT_EQ(d.connect("127.0.0.1", port), 1);
        EXPECT_TRUE(PassUntil([&] { return recorder.connects > 0 && tokenServer.Connected(); }, &tokenServer)) << port;
        EXPECT_EQ(recorder.connectResult, 0) << port;
        // Close, then wait until the server sees the client gone, so the next port's Connected()
        // cannot be left over from this round.
        d.close();
        PassUntil([&] { return !tokenServer.Connected(); }, &tokenServer);
    }
    EnetTestServer server(QuorinToken());
    // At 7100 or above, Port() - 100 stays within the range where the driver adds 100.
    ASSERT_GE(server.Port(), 7100);
    recorder = Recorder{};
    ASSERT_EQ(d.connect("127.0.0.1", server.Port() - 100), 1);
    EXPECT_TRUE(PassUntil([&] { return recorder.connects > 0 && server.Connected(); }, &server));
    EXPECT_EQ(recorder.connectResult, 0);

    // Past the last port is refused, never wrapped around to another port.
    for (int32_t port : {65436, 65535, 70000}) {
        recorder = Recorder{};
        ASSERT_EQ(d.connect("127.0.0.1", port), 1);
        ASSERT_TRUE(PassUntil([] { return recorder.connects > 0; })) << port;
        EXPECT_EQ(recorder.connectResult, corvane::DirectPlay::kErrorInvalidPort) << port;
    }
}

TEST_F(Dplay8, FailedConnectsReportANegativeResult) {
    // The new timeouts are set, then the engine is unloaded and started again.
    d.setTimeouts(kShortTimeoutMs, kShortTimeoutMs);
    d.unload();
    ASSERT_EQ(d.initEx(&OnConnect, &OnReceive, &OnClose, nullptr), 1);
    uint16_t closedPort = 0;
    {
        // This server is destroyed at the end of the block, leaving its port with nothing
        // answering.
        EnetTestServer gone(QuorinToken());
        closedPort = gone.Port();
    }
    EnetTestServer otherApplication(QuorinToken() ^ 1);
    const struct {
        const char* address;
        int32_t sessionPort;
        int32_t result;
    } cases[] = {
        {"no..such..host", 13905, corvane::DirectPlay::kErrorHostNotFound},
        {"127.0.0.1", closedPort, corvane::DirectPlay::kErrorNoResponse},
        {"127.0.0.1", otherApplication.Port(), corvane::DirectPlay::kErrorRefused},
    };
    for (const auto& c : cases) {
        recorder = Recorder{};
        ASSERT_EQ(d.connect(c.address, c.sessionPort - 100), 1);
        // otherApplication is served in every case so it can answer the third one; the first two
        // never reach it.
        ASSERT_TRUE(PassUntil([] { return recorder.connects > 0; }, &otherApplication)) << c.address;
        EXPECT_EQ(recorder.connectResult, c.result) << c.address << ":" << c.sessionPort;
        // A failed connect reports only through the connect callback, never through the close
        // callback.
        EXPECT_EQ(recorder.closes, 0);
        const uint8_t byte = 7;
        EXPECT_EQ(d.send(1, &byte), 0) << "no session after a failed connect";
    }
    // Only the third case reaches this server, so it refused exactly once.
    EXPECT_EQ(otherApplication.Refused(), 1);
}

TEST_F(Dplay8, MessagesReachTheClientOnlyAtServicePassesAsOneDeliveryInOrder) {
    EnetTestServer server(QuorinToken());
    Connect(server);
    server.Send({1, 2, 3});
    server.Send({4, 5});
    server.Send({6});
    WaitUntilReceived(server);
    // The three messages are already acknowledged, yet no callback has run, because no service
    // pass came since.
    EXPECT_TRUE(recorder.deliveries.empty()) << "nothing arrives outside a service pass";
    d.config(drivers::kCommConfigService, 0);
    // One pass hands over all three messages as a single delivery of 6 bytes (3 + 2 + 1).
    EXPECT_EQ(recorder.deliveries, (std::vector<uint32_t>{6}));
    EXPECT_EQ(recorder.received, (Bytes{1, 2, 3, 4, 5, 6}));
    d.config(drivers::kCommConfigService, 0);
    EXPECT_EQ(recorder.deliveries.size(), 1u) << "delivered once";

    // Above 64 KiB: one message, whole.
    const Bytes large = Pattern(100 * 1024);
    server.Send(large);
    ASSERT_TRUE(PassUntil([&] { return recorder.received.size() == 6 + large.size(); }, &server));
    EXPECT_TRUE(std::equal(large.begin(), large.end(), recorder.received.begin() + 6));
}

TEST_F(Dplay8, HoldModeGathersSendsIntoOneMessageEvery100Ms) {
    EnetTestServer server(QuorinToken());
    Connect(server);
    // Without hold mode each send leaves at once as its own message.
    for (uint8_t i = 0; i < 3; ++i) ASSERT_EQ(d.send(1, &i), 1);
    ASSERT_TRUE(PassUntil([&] { return server.Messages().size() == 3; }, &server));

    d.setClock(&TestClock);
    testNow = 50000;
    d.config(drivers::kCommConfigService, 0);  // the flush time is now
    d.config(drivers::kCommConfigHoldOn, 0);
    const Bytes a = Pattern(10), b = Pattern(20, 10), c = Pattern(5, 30);
    for (const Bytes* part : {&a, &b, &c}) ASSERT_EQ(d.send(static_cast<uint32_t>(part->size()), part->data()), 1);
    // 50099: only 99 ms after the flush time set at 50000, so 20 passes must send nothing.
    testNow += 99;
    for (int i = 0; i < 20; ++i) {
        d.config(drivers::kCommConfigService, 0);
        server.Serve(2);
    }
    EXPECT_EQ(server.Messages().size(), 3u) << "held until 100 ms after the last flush";
    // 50100: 100 ms after the flush, so the next pass sends the 35 held bytes as the fourth
    // message.
    testNow += 1;
    ASSERT_TRUE(PassUntil([&] { return server.Messages().size() == 4; }, &server));
    EXPECT_EQ(server.Messages().back(), Pattern(35)) << "the three sends as one message, in order";

    // Closing sends what is held. Close waits for the server's goodbye, so the server is served
    // meanwhile (by another thread; only it touches the server until the close returns).
    const Bytes last = Pattern(7, 99);
    ASSERT_EQ(d.send(static_cast<uint32_t>(last.size()), last.data()), 1);
    std::atomic<bool> closed{false};
    // Close blocks until the server's goodbye arrives, so another thread serves the server
    // meanwhile.
    std::thread serving([&] {
        while (!closed) server.Serve(1);
    });
    d.close();
    closed = true;
    serving.join();
    ASSERT_TRUE(PassUntil([&] { return server.Messages().size() == 5; }, &server));
    EXPECT_EQ(server.Messages().back(), last);

    d.unload();
    // Seven sends: the three 1-byte sends, the three held parts, and the last one.
    EXPECT_EQ(Statistic("DirectPlay Packets Sent (raw)"), "7");
    // Five messages: three single bytes, one gathered message, and the message sent at close.
    EXPECT_EQ(Statistic("DirectPlay Packets Sent (actual)"), "5");
    // 3 + 35 + 7 = 45 bytes; nothing was received because the server sent nothing.
    EXPECT_EQ(Statistic("DirectPlay Bytes Sent"), "45");
    EXPECT_EQ(Statistic("DirectPlay Packets Received"), "0");
    EXPECT_EQ(Statistic("DirectPlay Bytes Received"), "0");
    const std::string seconds = Statistic("DirectPlay Session Length (seconds)");
    EXPECT_NE(seconds, "missing");
    EXPECT_EQ(seconds.find_first_not_of("0123456789"), std::string::npos) << seconds;
}

TEST_F(Dplay8, ACallbackMaySendAndTheStatisticsCountWhatCame) {
    EnetTestServer server(QuorinToken());
    Connect(server);
    // Sends from inside the receive callback, which runs during a service pass, must be taken
    // (return 1).
    recorder.onReceive = [] {
        const uint8_t reply[] = {'o', 'k'};
        EXPECT_EQ(d.send(sizeof reply, reply), 1);
    };
    server.Send({9, 9, 9});
    server.Send({8});
    ASSERT_TRUE(PassUntil([&] { return !server.Messages().empty(); }, &server));
    EXPECT_EQ(server.AllBytes().front(), 'o');
    d.unload();
    // Counted per message, whatever deliveries carried them: two messages, 3 + 1 = 4 bytes.
    EXPECT_EQ(Statistic("DirectPlay Packets Received"), "2");
    EXPECT_EQ(Statistic("DirectPlay Bytes Received"), "4");
}

TEST_F(Dplay8, TheCloseCallbackComesWhenTheServerEndsOrVanishes) {
    {
        EnetTestServer server(QuorinToken());
        Connect(server);
        server.Send({1});
        // Disconnect ends the session with a goodbye; the byte sent just before must still be
        // delivered ahead of the close callback.
        server.Disconnect();
        ASSERT_TRUE(PassUntil([] { return recorder.closes > 0; }, &server));
        EXPECT_EQ(recorder.closeError, 0);
        EXPECT_EQ(recorder.received, (Bytes{1})) << "what came before the goodbye is delivered first";
        const uint8_t byte = 1;
        // Once the session is closed, sends are refused again.
        EXPECT_EQ(d.send(1, &byte), 0);
    }
    // Shorter timeouts so the driver gives up on the vanished server after about 1 s; they are
    // set, and the engine is restarted.
    d.setTimeouts(kShortTimeoutMs, kShortTimeoutMs);
    d.unload();
    ASSERT_EQ(d.initEx(&OnConnect, &OnReceive, &OnClose, nullptr), 1);
    recorder = Recorder{};
    EnetTestServer server(QuorinToken());
    Connect(server);
    server.Vanish();
    // No server is passed, since it vanished and cannot be served.
    ASSERT_TRUE(PassUntil([] { return recorder.closes > 0; }));
    EXPECT_EQ(recorder.closeError, 0);
}

TEST_F(Dplay8, AFloodBetweenTwoPassesDeliversWhatFitsThenEndsTheSession) {
    EnetTestServer server(QuorinToken());
    Connect(server);
    const Bytes mebibyte = Pattern(1024 * 1024);
    // Sixteen fill the driver's buffer exactly; the seventeenth does not fit.
    for (int i = 0; i < 17; ++i) server.Send(mebibyte);
    WaitUntilReceived(server);
    ASSERT_TRUE(PassUntil([] { return recorder.closes > 0; }, &server));
    // Exactly 16 MiB come through, in one delivery, before the session ends.
    EXPECT_EQ(recorder.received.size(), 16u * mebibyte.size());
    EXPECT_EQ(recorder.deliveries.size(), 1u);
    ASSERT_TRUE(PassUntil([&] { return server.ClientLeft(); }, &server)) << "the session ends on both sides";
}

}  // namespace
