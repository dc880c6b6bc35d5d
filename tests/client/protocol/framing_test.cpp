// Number encodings, the send path with its counters and count report, stream reassembly, datagram
// staleness and the dispatch table, driven through the client's own entry points. The comm driver's
// send entry is a recorder here: what is under test is the bytes the client hands it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/client_state.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "protocol/packet_framing.h"
#include "protocol/player_reports.h"
#include "protocol/send_path.h"
#include "protocol/traffic_counters.h"

namespace {

using Bytes = std::vector<uint8_t>;
using protocol::OnDatagramReceive;
using protocol::OnStreamReceive;

// Every packet the client hands the comm driver, as whole wire bytes with length field and
// channel, in send order; SetUp empties it before each test.
std::vector<Bytes> sentPackets;
// The value RecordSend returns; a test sets it to 0 to model a send that fails, and then nothing
// is recorded.
int32_t sendResult = 1;

// Installed as the comm driver's send entry in SetUp, so what SendPacket produces lands in
// sentPackets instead of on a connection.
int32_t RecordSend(uint32_t count, const uint8_t* bytes) {
    if (sendResult != 0) sentPackets.emplace_back(bytes, bytes + count);
    return sendResult;
}

// One dispatched packet as its handler saw it: the channel it was registered for and a copy of its
// payload taken during the call.
struct Received {
    uint8_t channel;
    Bytes payload;
};
std::vector<Received> received;

// One handler per channel, made by the template argument, so the recorded channel comes from
// registration and not from the bytes.
template <uint8_t Channel>
void Record(uint8_t* payload, size_t length) {
    received.push_back({Channel, Bytes(payload, payload + length)});
}

class FramingTest : public testing::Test {
protected:
    // Client state, framing buffer, dispatch table, counters and kept reports are all reset so
    // that no test sees bytes, handlers or counts left by another; the recorder goes in after the
    // client reset.
    void SetUp() override {
        client::ResetClientState();
        client::g_client.drivers.comm.send = RecordSend;
        sendResult = 1;
        sentPackets.clear();
        received.clear();
        protocol::ResetDispatchTable();
        protocol::ResetPacketFraming();
        protocol::ClearTrafficCounters();
        protocol::ClearKeptReports();
    }
    void TearDown() override { client::ResetClientState(); }

    // One delivery on connection 0; splitting a packet over several calls is how the tests
    // exercise reassembly.
    static void Deliver(const Bytes& bytes) { OnStreamReceive(0, static_cast<uint32_t>(bytes.size()), bytes.data()); }
    static void DeliverDatagram(const Bytes& bytes) {
        OnDatagramReceive(0, static_cast<uint32_t>(bytes.size()), bytes.data());
    }
};

TEST(NumberEncodings, WriteTheWireBytes) {
    struct Case {
        uint32_t value;
        Bytes packed15;
    };
    // Packed15 uses one byte with the top bit set for 0 to 127 (5 gives 0x85) and two big-endian
    // bytes with the top bit clear from 128 up (300 = 0x012C gives 0x01 0x2C); each case is read
    // back to the same value and size.
    for (const Case& c : {Case{0, {0x80}}, Case{5, {0x85}}, Case{127, {0xFF}}, Case{128, {0x00, 0x80}},
                          Case{300, {0x01, 0x2C}}, Case{32767, {0x7F, 0xFF}}}) {
        uint8_t out[2] = {};
        size_t size = protocol::WritePacked15(c.value, out);
        EXPECT_EQ(Bytes(out, out + size), c.packed15) << c.value;
        uint32_t back = 0;
        size_t readSize = 0;
        ASSERT_TRUE(protocol::ReadPacked15(out, size, &back, &readSize));
        EXPECT_EQ(back, c.value);
        EXPECT_EQ(readSize, size);
    }
    uint32_t value = 0;
    size_t size = 0;
    // 0x01 has its top bit clear, so the reader expects a second byte and has to refuse a one-byte
    // buffer.
    const uint8_t twoByteStart[] = {0x01};
    EXPECT_FALSE(protocol::ReadPacked15(twoByteStart, 1, &value, &size)) << "the second byte is missing";

    uint8_t p23[3];
    // The 23-bit form is neither plain big- nor little-endian order: 0x12345 comes out as 0x02
    // 0x45 0x23.
    protocol::WritePacked23(8388607, p23);
    EXPECT_EQ(Bytes(p23, p23 + 3), (Bytes{0xFF, 0xFF, 0x7F}));
    protocol::WritePacked23(0x12345, p23);
    EXPECT_EQ(Bytes(p23, p23 + 3), (Bytes{0x02, 0x45, 0x23}));
    EXPECT_EQ(protocol::ReadPacked23(p23), 0x12345u);

    uint8_t p31[4];
    // Only the first byte and the round trip are pinned for the 31-bit form.
    protocol::WritePacked31(16000065, p31);
    EXPECT_EQ(p31[0], 2);
    EXPECT_EQ(protocol::ReadPacked31(p31), 16000065u);

    uint8_t le[2];
    protocol::WriteLe16(0xFFFF, le);
    EXPECT_EQ(Bytes(le, le + 2), (Bytes{0xFF, 0x7F})) << "the shared writer sends 15 bits";
    // 0xFE 0xFF read little-endian is 0xFFFE unsigned and -2 as a signed 16-bit value.
    const uint8_t negative[] = {0xFE, 0xFF};
    EXPECT_EQ(protocol::ReadSignedLe16(negative), -2);
    EXPECT_EQ(protocol::ReadLe16(negative), 0xFFFE);
}

TEST_F(FramingTest, SendFramesLengthChannelAndPayload) {
    // The send length field counts the payload only: 127 fits the one-byte form (0xFF) for 129
    // bytes in all, 128 needs two (0x00 0x80), and 2000 gives 2003 bytes; incoming packets below
    // count the channel byte as well.
    Bytes payload127(127, 0xAB), payload128(128, 0xCD), payload2000(2000, 0x11);
    EXPECT_EQ(protocol::SendPacket(7, payload127.size(), payload127.data()), 1);
    EXPECT_EQ(protocol::SendPacket(8, payload128.size(), payload128.data()), 1);
    EXPECT_EQ(protocol::SendPacket(9, payload2000.size(), payload2000.data()), 1);
    ASSERT_EQ(sentPackets.size(), 3u);
    EXPECT_EQ(sentPackets[0].size(), 129u);
    EXPECT_EQ(sentPackets[0][0], 0xFF);
    EXPECT_EQ(sentPackets[0][1], 7);
    EXPECT_EQ(Bytes(sentPackets[1].begin(), sentPackets[1].begin() + 3), (Bytes{0x00, 0x80, 8}));
    EXPECT_EQ(sentPackets[2].size(), 2000u + 3);
    EXPECT_EQ(Bytes(sentPackets[2].begin() + 3, sentPackets[2].end()), payload2000);

    // Per-channel and total byte counts include the length field and channel byte: 128 + 3 = 131
    // on channel 8.
    EXPECT_EQ(client::g_client.sentBytes[7], 129u);
    EXPECT_EQ(client::g_client.sentBytes[8], 131u);
    EXPECT_EQ(protocol::Traffic().bytesSent, 129u + 131u + 2003u);
    EXPECT_EQ(protocol::Traffic().packetsSent.Value(), 3u);
}

TEST_F(FramingTest, PacketsThatDoNotLeaveAreNotCounted) {
    // A payload over kMaxSendPayload is refused before the driver is called, and a driver
    // returning 0 also leaves every counter unchanged.
    Bytes tooLong(protocol::kMaxSendPayload + 1, 0);
    EXPECT_EQ(protocol::SendPacket(1, tooLong.size(), tooLong.data()), 0);
    sendResult = 0;  // no connection open
    EXPECT_EQ(protocol::SendPacket(1, 0, nullptr), 0);
    EXPECT_TRUE(sentPackets.empty());
    EXPECT_EQ(protocol::Traffic().packetsSent.Value(), 0u);
    EXPECT_EQ(client::g_client.sentBytes[1], 0u);
}

TEST_F(FramingTest, EverySixtyFourthPacketIsFollowedByTheCountReport) {
    Deliver({0x81, 127});  // one packet received (channel 127 is ignored on purpose)
    // Counts include the reports themselves: 64 sends make the report the 65th packet, and 63 more
    // bring the total to 128, so the next report is the 129th and carries 129.
    for (int i = 0; i < 63; ++i) protocol::SendPacket(1, 0, nullptr);
    EXPECT_EQ(sentPackets.size(), 63u);
    protocol::SendPacket(1, 0, nullptr);
    ASSERT_EQ(sentPackets.size(), 65u);
    const Bytes& report = sentPackets[64];
    // Ten bytes: the one-byte length 0x88 for an 8-byte payload, the channel, then two 31-bit
    // fields, packets sent (65, itself included) and packets received (the single one delivered
    // above).
    ASSERT_EQ(report.size(), 10u);
    EXPECT_EQ(report[0], 0x88);
    EXPECT_EQ(report[1], protocol::kCountReportChannel);
    EXPECT_EQ(protocol::ReadPacked31(report.data() + 2), 65u);
    EXPECT_EQ(protocol::ReadPacked31(report.data() + 6), 1u);
    EXPECT_EQ(protocol::Traffic().packetsSent.Value(), 65u);

    for (int i = 0; i < 63; ++i) protocol::SendPacket(1, 0, nullptr);
    ASSERT_EQ(sentPackets.size(), 129u) << "the 128th packet is followed by the next report";
    EXPECT_EQ(sentPackets[128][1], protocol::kCountReportChannel);
    EXPECT_EQ(protocol::ReadPacked31(sentPackets[128].data() + 2), 129u);
}

TEST_F(FramingTest, ACounterChangedFromOutsideReadsAsTampered) {
    protocol::GuardedCounter counter;
    counter.Set(41);
    counter.Increment();
    EXPECT_EQ(counter.Value(), 42u);
    EXPECT_TRUE(counter.Intact());
    // A memory editor rewrites the stored word it found.
    uint32_t words[2];
    // The test takes the counter's first eight bytes as two 32-bit words and flips two bits of the
    // first; once Intact fails, Value reads 0.
    std::memcpy(words, &counter, sizeof words);
    words[0] ^= 0x5;
    std::memcpy(static_cast<void*>(&counter), words, sizeof words);
    EXPECT_FALSE(counter.Intact());
    EXPECT_EQ(counter.Value(), 0u);
}

TEST_F(FramingTest, StreamPacketsAreDispatchedWholeAndInOrder) {
    protocol::RegisterChannelHandler(1, Record<1>);
    protocol::RegisterChannelHandler(3, Record<3>);
    // A packet split over two deliveries waits for the second.
    Deliver({0x84, 1, 'a', 'b'});
    EXPECT_TRUE(received.empty());
    // The buffered count includes the length and channel bytes of the unfinished packet, four
    // here.
    EXPECT_EQ(protocol::BufferedStreamBytes(), 4u);
    Deliver({'c'});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].payload, (Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(protocol::BufferedStreamBytes(), 0u);

    // Three in one delivery, the third with a two-byte length field.
    received.clear();
    Bytes big(200, 0x42);
    // Lengths on receive count the channel byte: 0x82 is channel 1 plus 'x', 0x81 is channel 3
    // with an empty payload, and 0x00 201 is channel 3 plus 200 bytes.
    Bytes three = {0x82, 1, 'x', 0x81, 3};
    three.push_back(0x00);
    three.push_back(201);
    three.push_back(3);
    three.insert(three.end(), big.begin(), big.end());
    Deliver(three);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].channel, 1);
    EXPECT_EQ(received[1].channel, 3);
    EXPECT_TRUE(received[1].payload.empty());
    EXPECT_EQ(received[2].payload, big);
    // Channel 3 received 2 bytes for the empty packet and 203 (two length bytes, channel, 200
    // payload) for the big one; four packets in all, counting 'abc'.
    EXPECT_EQ(client::g_client.receivedBytes[3], 2u + 203u);
    EXPECT_EQ(protocol::Traffic().packetsReceived.Value(), 4u);

    // The same bytes one at a time give the same packets.
    received.clear();
    // One byte per delivery also splits the two-byte length field, so a partial length field has
    // to be kept between calls.
    for (uint8_t byte : three) Deliver({byte});
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2].payload, big);
}

TEST_F(FramingTest, UnknownChannelsAreReportedAndSkippedScrambledOnesDescrambled) {
    protocol::RegisterChannelHandler(99, Record<99>);
    protocol::RegisterChannelHandler(1, Record<1>);
    // An unknown channel between two known ones, a zero length field (no channel), and channel 92,
    // which is read and ignored.
    Deliver({0x83, 99, 0x61, 0x62, 0x84, 200, 1, 2, 3, 0x80, 0x82, 92, 7, 0x82, 1, 'z'});
    ASSERT_EQ(received.size(), 2u);
    // Channel 99's payload arrives descrambled: 0x61 ^ 1 and 0x62 ^ 2 both give 0x60; the length
    // in the report for channel 200 is 3, the payload without its channel byte.
    EXPECT_EQ(received[0].payload, (Bytes{0x60, 0x60}));
    EXPECT_EQ(received[1].payload, (Bytes{'z'}));
    EXPECT_EQ(protocol::KeptStatusLines(),
              std::vector<std::string>{"Unrecognized packet received (channel 200, length 3). You may have an old "
                                       "version of the client!"});
}

// A handler that pumps (as the waits do) delivers the next bytes while its own packet is open.
void NestedDelivery(uint8_t* payload, size_t length) {
    received.push_back({10, Bytes(payload, payload + length)});
    // A whole packet ('n') and the header of another, which the later 'p' completes; it is
    // delivered only on the first call, so the handler does not recurse without end.
    static const Bytes more = {0x82, 1, 'n', 0x82, 1};
    if (received.size() == 1) OnStreamReceive(0, static_cast<uint32_t>(more.size()), more.data());
    EXPECT_EQ(Bytes(payload, payload + length), (Bytes{'o'})) << "the payload stays in place during the call";
}

TEST_F(FramingTest, ADeliveryDuringAHandlerContinuesBehindItsPacket) {
    protocol::RegisterChannelHandler(10, NestedDelivery);
    protocol::RegisterChannelHandler(1, Record<1>);
    // 'm' was already buffered when the handler delivered 'n', so it is dispatched first: new
    // bytes go behind the unprocessed ones.
    Deliver({0x82, 10, 'o', 0x82, 1, 'm'});
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].channel, 10);
    EXPECT_EQ(received[1].payload, (Bytes{'m'}));
    EXPECT_EQ(received[2].payload, (Bytes{'n'}));
    Deliver({'p'});
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[3].payload, (Bytes{'p'}));
}

TEST_F(FramingTest, DatagramSequenceDecidesStaleness) {
    struct Case {
        uint8_t last;
        uint8_t sequence;
        bool stale;
    };
    // Stale means equal to the last sequence or up to 64 behind it modulo 256: 250 to 186 is 64
    // back and stale, 250 to 185 is 65 back and fresh, 10 to 200 is 66 back; with last 0 nothing
    // is stale, not even 0 or 255.
    for (const Case& c : {Case{10, 10, true}, Case{10, 5, true}, Case{10, 11, false}, Case{10, 200, false},
                          Case{250, 3, false}, Case{250, 186, true}, Case{250, 185, false}, Case{0, 0, false},
                          Case{0, 255, false}}) {
        EXPECT_EQ(protocol::IsStaleSequence(c.sequence, c.last), c.stale)
            << "last " << int(c.last) << " sequence " << int(c.sequence);
    }
}

TEST_F(FramingTest, DatagramPacketsAreCountedAndStaleOnesNotHandled) {
    protocol::RegisterChannelHandler(1, Record<1>);
    // Two packets, sequence 10 then 5 (stale), then a third whose length overruns the datagram.
    DeliverDatagram({0x83, 1, 10, 'a', 0x83, 1, 5, 'b', 0x90, 1, 11, 'c'});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].payload, (Bytes{'a'}));
    // The stale packet leaves the last sequence at 10.
    EXPECT_EQ(protocol::LastDatagramSequence(), 10);
    EXPECT_EQ(protocol::Traffic().packetsReceived.Value(), 2u) << "the stale packet counts, the broken one not";

    // A length too short for the sequence byte ends the datagram instead of reading before it.
    DeliverDatagram({0x81, 1, 0x83, 1, 12, 'd'});
    EXPECT_EQ(received.size(), 1u);
    // 200 is accepted after 10 because it lies 66 back, outside the stale window.
    DeliverDatagram({0x83, 1, 200, 'e'});
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(protocol::LastDatagramSequence(), 200);
    // Every datagram is counted whole, broken ones included: 12 + 6 + 4 bytes.
    EXPECT_EQ(protocol::Traffic().datagramBytesDelivered, 12u + 6u + 4u);
}

}  // namespace

// The key byte at payload position i is (i + 1) & 0xFF: checked byte by byte over payloads of
// every length up to past two key periods, from every starting value.
TEST(DescrambleTest, EveryPositionIsXoredWithItsKeyByte) {
    for (size_t length = 0; length <= 600; ++length) {
        Bytes payload(length);
        // Payload bytes follow i * 37 + length so neighbouring bytes and lengths differ; lengths
        // up to 600 pass key byte 0 at positions 255 and 511.
        for (size_t i = 0; i < length; ++i) payload[i] = static_cast<uint8_t>(i * 37 + length);
        Bytes expected = payload;
        for (size_t i = 0; i < length; ++i) expected[i] ^= static_cast<uint8_t>((i + 1) & 0xFF);
        protocol::DescramblePayload(payload.data(), payload.size());
        ASSERT_EQ(payload, expected) << "length " << length;
    }
}
