// The socket layer over real loopback connections.
#include "ident/ows_socket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ident/loopback_client.h"

namespace {

// One recorded callback: the event kind, the slot, and for data events a copy of the received
// bytes, so the text outlives the callback's buffer.
struct Event {
    int32_t event;
    int32_t slot;
    std::string data;
};

// Shared by Record and the tests. SetUp clears it, so event indices in each test start at zero.
std::vector<Event> events;
// When true, Record sends each data payload straight back on the same slot from inside the
// callback.
bool echo = false;

// The callback handed to owsListenAt appends one Event per call. For data events it checks for a
// zero byte just past `length`, so `length` excludes that terminator. Copying by length keeps
// embedded zero bytes.
void Record(int32_t event, int32_t slot, int32_t length, const char* data) {
    Event e{event, slot, {}};
    if (event == kOwsData) {
        EXPECT_EQ(data[length], '\0');
        e.data.assign(data, static_cast<size_t>(length));
        // Sends from within the callback; the echo check in the slot test depends on this working.
        if (echo) owsSend(slot, data, length);
    }
    events.push_back(e);
}

// Counts the recorded events of one kind; the tests use it as the stop condition for pumping.
size_t CountOf(int32_t event) {
    size_t n = 0;
    for (const Event& e : events) n += e.event == event ? 1 : 0;
    return n;
}

class OwsSocketTest : public ::testing::Test {
protected:
    // Each test starts with an empty log, echo off and a listener with 3 slots on a free loopback
    // port. The listener must report that same port, or the test stops here.
    void SetUp() override {
        events.clear();
        echo = false;
        port_ = loopback::FreePort();
        ASSERT_NE(port_, 0);
        owsListenAt(&Record, 3, port_, loopback::kLoopbackAddress);
        ASSERT_EQ(owsListeningPort(), port_);
    }
    // Drives owsPoll through loopback::PumpUntil with the given stop condition; callers assert on
    // the result so a wait that never ends in success fails the test.
    bool PumpUntil(const std::function<bool()>& done) { return loopback::PumpUntil(&owsPoll, done); }
    uint16_t port_ = 0;
};

TEST_F(OwsSocketTest, AcceptDataAndCloseReachTheCallbackInOrder) {
    loopback::Client client;
    ASSERT_TRUE(client.Connect(port_));
    ASSERT_TRUE(PumpUntil([] { return CountOf(kOwsAccepted) == 1; }));
    // The first accepted connection is given slot 0.
    EXPECT_EQ(events[0].slot, 0);
    ASSERT_TRUE(client.Send(std::string("ab\0c", 4)));
    // The four bytes may arrive split over several data events, so all recorded data is joined.
    // Accept and close events add empty strings to the join.
    ASSERT_TRUE(PumpUntil([] { return CountOf(kOwsData) >= 1; }));
    std::string all;
    for (const Event& e : events) all += e.data;
    EXPECT_EQ(all, std::string("ab\0c", 4));
    client.Close();
    ASSERT_TRUE(PumpUntil([] { return CountOf(kOwsClosed) == 1; }));
    EXPECT_EQ(events.back().slot, 0);
}

TEST_F(OwsSocketTest, ConnectionsBeyondTheSlotsAreClosedAtOnceAndTheOthersKeepTheirs) {
    loopback::Client clients[4];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(clients[i].Connect(port_));
        ASSERT_TRUE(PumpUntil([i] { return CountOf(kOwsAccepted) == static_cast<size_t>(i + 1); }));
        EXPECT_EQ(events.back().slot, i);
    }
    // This is a fourth connection against 3 slots. The wait ends only when the client sees the
    // peer close, and the accept count below stays at 3.
    ASSERT_TRUE(clients[3].Connect(port_));
    ASSERT_TRUE(PumpUntil([&] {
        clients[3].Drain();
        return clients[3].PeerClosed();
    }));
    EXPECT_EQ(CountOf(kOwsAccepted), 3u);
    // The slots still work: an echo on the last one comes back.
    echo = true;
    ASSERT_TRUE(clients[2].Send("ping\n"));
    ASSERT_TRUE(PumpUntil([&] {
        clients[2].Drain();
        return clients[2].Received() == "ping\n";
    }));
    // A freed slot is the next one handed out.
    clients[1].Close();
    ASSERT_TRUE(PumpUntil([] { return CountOf(kOwsClosed) == 1; }));
    loopback::Client again;
    ASSERT_TRUE(again.Connect(port_));
    ASSERT_TRUE(PumpUntil([] { return CountOf(kOwsAccepted) == 4; }));
    EXPECT_EQ(events.back().slot, 1);
}

TEST_F(OwsSocketTest, IntegersGoOutLittleEndianInTheirOwnWidth) {
    loopback::Client client;
    ASSERT_TRUE(client.Connect(port_));
    ASSERT_TRUE(PumpUntil([] { return CountOf(kOwsAccepted) == 1; }));
    const int32_t slot = events.back().slot;
    // Each integer overload writes its value in its own width, least significant byte first. For
    // example int16_t -2 gives FE FF and uint32_t 0x01020304 gives 04 03 02 01. The raw overload
    // sends its bytes unchanged.
    owsSend(slot, static_cast<int8_t>(-2));
    owsSend(slot, static_cast<uint8_t>(0x81));
    owsSend(slot, static_cast<int16_t>(-2));
    owsSend(slot, static_cast<uint16_t>(0x1234));
    owsSend(slot, static_cast<int32_t>(-2));
    owsSend(slot, static_cast<uint32_t>(0x01020304));
    const unsigned char raw[] = {9, 8};
    owsSend(slot, raw, 2);
    // Free and out-of-range slots send nothing.
    owsSend(slot + 1, static_cast<uint32_t>(0xFFFFFFFF));
    owsSend(-1, static_cast<uint32_t>(0xFFFFFFFF));
    owsSend(40000, "zz", 2);
    // 1 + 1 + 2 + 2 + 4 + 4 + 2 = 16 bytes, exactly what the valid sends above produce.
    const std::string expected("\xFE\x81\xFE\xFF\x34\x12\xFE\xFF\xFF\xFF\x04\x03\x02\x01\x09\x08", 16);
    ASSERT_TRUE(PumpUntil([&] {
        client.Drain();
        return client.Received().size() >= expected.size();
    }));
    EXPECT_EQ(client.Received(), expected);
}

// Covers zero, negative and 32768 slot counts, port 0, and a free port between 40000 and 60000.
// Each call must leave owsListeningPort as it was, and nothing may accept connections on that high
// port afterwards.
TEST(OwsSocketArguments, OutOfRangeSlotCountsAndPortsDoNotListen) {
    const int32_t before = owsListeningPort();
    const uint16_t high = loopback::FreePort(40000, 60000);
    const struct {
        int32_t slots;
        int32_t port;
    } cases[] = {{0, 20001}, {5, 0}, {5, high}, {32768, 20001}, {-1, 20001}};
    for (const auto& c : cases) {
        owsListen(&Record, c.slots, c.port);
        EXPECT_EQ(owsListeningPort(), before) << c.slots << " " << c.port;
    }
    loopback::Client client;
    EXPECT_FALSE(client.Connect(high));
}

}  // namespace
