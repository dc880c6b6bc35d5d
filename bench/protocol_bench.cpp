// The game connection's receive path beside its limit, measured in the same run:
//   - a recorded server stream of mixed packets, handed to the stream reassembly in socket-read
//     sized deliveries and dispatched to handlers that read their fields, in packets and bytes per
//     second;
//   - a plain memcpy of the same bytes in the same deliveries into a buffer of the stream buffer's
//     size (what any receive path must at least do with the bytes).
// The dispatch runs twice: with handlers that read their packets' fields, and with one that only
// takes each payload's size and first byte, which leaves the cost of reassembly and dispatch.
// Every pair runs at 8192-byte deliveries (a full socket read) and 1460-byte ones (one TCP segment each).
// Read the ratio from the bytes per second of each pair.
//
// The stream is framed by the test peer (the server side's own framing and scrambling) with payload
// fields written by the shared number encodings; the handlers add up what they decode, and that sum
// is checked against the one the recording was made with, so a packet that is lost, split wrongly,
// dispatched twice or not descrambled stops the benchmark instead of making it faster.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "protocol/packet_framing.h"
#include "protocol/payload_reader.h"
#include "protocol/traffic_counters.h"
#include "testserver/test_peer.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kRecordingBytes = 2 * 1024 * 1024;

// Channels of the recording.
constexpr uint8_t kChatLine = 1;
constexpr uint8_t kPlayerUpdate = 3;
constexpr uint8_t kMonsterUpdates = 6;
constexpr uint8_t kMonsterDeath = 8;
constexpr uint8_t kGroundItems = 10;
constexpr uint8_t kAnimations = 21;
constexpr uint8_t kMonsterAction = 27;
constexpr uint8_t kCharacterUpdate = 73;  // scrambled
constexpr uint8_t kSectorTraffic = 86;    // scrambled
constexpr uint8_t kDecorations = 156;

// What the handlers decoded, and how many packets reached them.
uint64_t decodedSum = 0;
uint64_t handledPackets = 0;

// The handlers read their fields the way the client's record readers do: through the shared
// payload reader, each read checked against the payload's end.
using protocol::PayloadReader;

void OnMonsterUpdates(uint8_t* payload, size_t length) {
    ++handledPackets;
    if (length < 1) return;
    uint64_t sum = payload[0];
    PayloadReader in{payload, length, 1};
    uint32_t form = 0, condition = 0, step = 0;
    while (in.Packed15(&form) && in.Packed15(&condition)) {
        sum += form + condition;
        if ((form & 3) == 2) {
            if (!in.Byte(&step)) break;
            sum += step;
        }
    }
    decodedSum += sum;
}

void OnCharacterUpdate(uint8_t* payload, size_t length) {
    ++handledPackets;
    if (length < 1) return;
    uint64_t sum = payload[0];
    PayloadReader in{payload, length, 1};
    uint32_t value = 0;
    for (int i = 0; i < 6 && in.Packed15(&value); ++i) sum += value;
    while (in.Byte(&value)) sum += value;
    decodedSum += sum;
}

void OnMonsterAction(uint8_t* payload, size_t length) {
    ++handledPackets;
    PayloadReader in{payload, length};
    uint32_t monster = 0, action = 0;
    if (!in.Packed15(&monster) || !in.Byte(&action)) return;
    decodedSum += monster + action;
}

void OnMonsterDeath(uint8_t* payload, size_t length) {
    ++handledPackets;
    PayloadReader in{payload, length};
    uint32_t monster = 0;
    if (in.Packed15(&monster)) decodedSum += monster;
}

// Form 'a': slot, position, facing, karma, body and the four bars.
void OnPlayerUpdate(uint8_t* payload, size_t length) {
    ++handledPackets;
    if (length < 40 || payload[0] != 'a') return;
    uint64_t sum = payload[1] + payload[6] + payload[11];
    sum += protocol::ReadLe16(payload + 2) + protocol::ReadLe16(payload + 4) + protocol::ReadLe16(payload + 8);
    for (size_t bar = 15; bar < 23; bar += 2) sum += protocol::ReadLe16(payload + bar);
    decodedSum += sum;
}

void OnChatLine(uint8_t* payload, size_t length) {
    ++handledPackets;
    if (length <= 1) return;
    decodedSum += payload[0] + (length - 1) + payload[length - 1];
}

// '+' records of 11 bytes: id, x, y, item type, level, alternative look.
void OnGroundItems(uint8_t* payload, size_t length) {
    ++handledPackets;
    if (length < 1 || payload[0] != '+') return;
    uint64_t sum = 0;
    for (size_t record = 0; record + 11 <= length; record += 11) {
        const uint8_t* r = payload + record;
        sum += protocol::ReadLe16(r + 1) + protocol::ReadLe16(r + 3) + protocol::ReadLe16(r + 5) + protocol::ReadLe16(r + 7) +
               r[9] + r[10];
    }
    decodedSum += sum;
}

// Records of 10 bytes: x, y, start delay, animation number.
void OnAnimations(uint8_t* payload, size_t length) {
    ++handledPackets;
    uint64_t sum = 0;
    for (size_t record = 0; record + 10 <= length; record += 10) {
        const uint8_t* r = payload + record;
        sum += protocol::ReadLe16(r + 2) + protocol::ReadLe16(r + 4) + protocol::ReadLe16(r + 6) + r[9];
    }
    decodedSum += sum;
}

// Records: packed15 id, picture, level, packed15 x, packed15 y.
void OnDecorations(uint8_t* payload, size_t length) {
    using protocol::RecordField;
    ++handledPackets;
    uint64_t sum = 0;
    PayloadReader in{payload, length};
    in.Records<RecordField::kPacked15, RecordField::kByte, RecordField::kByte, RecordField::kPacked15,
               RecordField::kPacked15>([&sum](const uint32_t (&record)[5]) {
        sum += record[0] + record[1] + record[2] + record[3] + record[4];
    });
    decodedSum += sum;
}

// Form 0: map and 1024 sector revisions. Form 3: revision and a compressed sector, whose decoding
// belongs to the map code; here only its size is taken.
void OnSectorTraffic(uint8_t* payload, size_t length) {
    ++handledPackets;
    if (length < 3) return;
    uint64_t sum = payload[0];
    if (payload[0] == 0) {
        sum += payload[1];
        for (size_t at = 2; at + 2 <= length; at += 2) sum += protocol::ReadLe16(payload + at);
    } else {
        sum += protocol::ReadLe16(payload + 1) + (length - 3);
    }
    decodedSum += sum;
}

// Takes only the payload's size and first byte: what is left is the reassembly and dispatch alone.
void OnAnyPacket(uint8_t* payload, size_t length) {
    ++handledPackets;
    decodedSum += length + (length > 0 ? payload[0] : 0);
}

constexpr uint8_t kRecordedChannels[] = {kChatLine,     kPlayerUpdate,  kMonsterUpdates,  kMonsterDeath,  kGroundItems,
                                         kAnimations,   kMonsterAction, kCharacterUpdate, kSectorTraffic, kDecorations};

void RegisterCountingHandlers() {
    protocol::ResetDispatchTable();
    for (uint8_t channel : kRecordedChannels) protocol::RegisterChannelHandler(channel, OnAnyPacket);
}

void RegisterReadingHandlers() {
    protocol::ResetDispatchTable();
    protocol::RegisterChannelHandler(kChatLine, OnChatLine);
    protocol::RegisterChannelHandler(kPlayerUpdate, OnPlayerUpdate);
    protocol::RegisterChannelHandler(kMonsterUpdates, OnMonsterUpdates);
    protocol::RegisterChannelHandler(kMonsterDeath, OnMonsterDeath);
    protocol::RegisterChannelHandler(kGroundItems, OnGroundItems);
    protocol::RegisterChannelHandler(kAnimations, OnAnimations);
    protocol::RegisterChannelHandler(kMonsterAction, OnMonsterAction);
    protocol::RegisterChannelHandler(kCharacterUpdate, OnCharacterUpdate);
    protocol::RegisterChannelHandler(kSectorTraffic, OnSectorTraffic);
    protocol::RegisterChannelHandler(kDecorations, OnDecorations);
}

// The recorded stream, the number of packets in it and the sums the handlers must arrive at: the
// fields the reading handlers decode, the sizes and first bytes the counting one takes.
struct Recording {
    Bytes bytes;
    uint64_t packets = 0;
    uint64_t expectedSum = 0;
    uint64_t expectedCountingSum = 0;
    size_t largestPacket = 0;
};

class Recorder {
public:
    explicit Recorder(uint32_t seed) : random_(seed) {}

    Recording Record(size_t bytes) {
        while (recording_.bytes.size() < bytes) AddOne();
        return std::move(recording_);
    }

private:
    uint32_t Below(uint32_t limit) { return static_cast<uint32_t>(random_() % limit); }
    uint32_t Between(uint32_t low, uint32_t high) { return low + Below(high - low + 1); }

    void PutPacked15(uint32_t value) {
        uint8_t field[protocol::kPacked15MaxBytes];
        size_t size = protocol::WritePacked15(value, field);
        payload_.insert(payload_.end(), field, field + size);
        sum_ += value & 0x7FFF;
    }
    void PutLe16(uint32_t value, bool counted = true) {
        uint8_t field[protocol::kLe16Bytes];
        protocol::WriteLe16(value, field);
        payload_.insert(payload_.end(), field, field + protocol::kLe16Bytes);
        if (counted) sum_ += value & 0x7FFF;
    }
    void PutByte(uint8_t value, bool counted = true) {
        payload_.push_back(value);
        if (counted) sum_ += value;
    }

    void Emit(uint8_t channel) {
        Bytes packet = testserver::FrameServerPacket(channel, payload_);
        recording_.bytes.insert(recording_.bytes.end(), packet.begin(), packet.end());
        recording_.largestPacket = std::max(recording_.largestPacket, packet.size());
        recording_.expectedSum += sum_;
        recording_.expectedCountingSum += payload_.size() + (payload_.empty() ? 0 : payload_[0]);
        ++recording_.packets;
        payload_.clear();
        sum_ = 0;
    }

    // The share of each kind follows what a busy area sends: mostly monster and character updates,
    // some chat and item lists, now and then a sector list or a sector.
    void AddOne() {
        uint32_t pick = Below(100);
        if (pick < 34) MonsterUpdates();
        else if (pick < 54) CharacterUpdate();
        else if (pick < 66) MonsterAction();
        else if (pick < 71) MonsterDeath();
        else if (pick < 79) PlayerUpdate();
        else if (pick < 87) ChatLine();
        else if (pick < 92) GroundItems();
        else if (pick < 95) Decorations();
        else if (pick < 97) Animations();
        else SectorTraffic();
    }

    void MonsterUpdates() {
        PutByte(static_cast<uint8_t>(Below(4)));
        for (uint32_t records = Between(1, 6); records > 0; --records) {
            uint32_t monster = Below(2000);
            bool step = Below(3) != 0;
            PutPacked15(monster * 4 + (step ? 2 : 1));
            PutPacked15(Below(32768));
            if (step) PutByte(static_cast<uint8_t>(Below(64)));
        }
        Emit(kMonsterUpdates);
    }
    void CharacterUpdate() {
        PutByte(static_cast<uint8_t>(Between(1, 250)));
        PutPacked15(Below(512));
        PutPacked15(Below(512));
        PutPacked15(16000 + Below(2000));
        PutPacked15(Below(300));
        PutPacked15(Below(300));
        PutPacked15(Below(100));
        for (int i = 0; i < 5; ++i) PutByte(static_cast<uint8_t>(Below(256)));
        Emit(kCharacterUpdate);
    }
    void MonsterAction() {
        PutPacked15(Below(2000));
        PutByte(static_cast<uint8_t>(Below(8)));
        Emit(kMonsterAction);
    }
    void MonsterDeath() {
        PutPacked15(Below(2000));
        Emit(kMonsterDeath);
    }
    void PlayerUpdate() {
        PutByte('a', false);
        PutByte(static_cast<uint8_t>(Between(1, 250)));
        PutLe16(Below(512));
        PutLe16(Below(512));
        PutByte(static_cast<uint8_t>(Below(8)));
        PutByte(0, false);  // aura
        PutLe16(16000 + Below(2000));
        PutByte(0, false);
        PutByte(static_cast<uint8_t>(Below(120)));  // body
        PutLe16(Below(400), false);                   // armour
        PutByte(0, false);
        for (int bar = 0; bar < 4; ++bar) PutLe16(Below(300));
        while (payload_.size() < 40) PutByte(static_cast<uint8_t>(Below(100)), false);
        Emit(kPlayerUpdate);
    }
    void ChatLine() {
        PutByte(static_cast<uint8_t>(Below(7)));
        uint32_t letters = Between(16, 120);
        for (uint32_t i = 0; i < letters; ++i) PutByte(static_cast<uint8_t>(Between(' ', 'z')), false);
        sum_ += letters + payload_.back();
        Emit(kChatLine);
    }
    void GroundItems() {
        for (uint32_t records = Between(1, 24); records > 0; --records) {
            PutByte('+', false);
            PutLe16(Below(30000));
            PutLe16(Below(512));
            PutLe16(Below(512));
            PutLe16(Below(3000));
            PutByte(static_cast<uint8_t>(Below(8)));
            PutByte(static_cast<uint8_t>(Below(2)));
        }
        Emit(kGroundItems);
    }
    void Decorations() {
        for (uint32_t records = Between(20, 200); records > 0; --records) {
            PutPacked15(Below(30000));
            PutByte(static_cast<uint8_t>(Below(64)));
            PutByte(static_cast<uint8_t>(Below(8)));
            PutPacked15(Below(512));
            PutPacked15(Below(512));
        }
        Emit(kDecorations);
    }
    void Animations() {
        for (uint32_t records = Between(1, 6); records > 0; --records) {
            PutByte(0, false);
            PutByte(0, false);
            PutLe16(Below(512));
            PutLe16(Below(512));
            PutLe16(Below(200));
            PutByte(0, false);
            PutByte(static_cast<uint8_t>(Below(40)));
        }
        Emit(kAnimations);
    }
    void SectorTraffic() {
        if (Below(3) == 0) {
            PutByte(0);
            PutByte(static_cast<uint8_t>(Below(4)));
            for (int sector = 0; sector < 1024; ++sector) PutLe16(Below(5000));
        } else {
            PutByte(3);
            PutLe16(Below(5000));
            uint32_t size = Between(300, 3000);
            for (uint32_t i = 0; i < size; ++i) PutByte(static_cast<uint8_t>(Below(256)), false);
            sum_ += size;
        }
        Emit(kSectorTraffic);
    }

    std::mt19937 random_;
    Recording recording_;
    Bytes payload_;
    uint64_t sum_ = 0;
};

const Recording& TheRecording() {
    static const Recording recording = Recorder(20240605).Record(kRecordingBytes);
    return recording;
}

void Deliver(const Bytes& bytes, size_t chunk) {
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        size_t count = std::min(chunk, bytes.size() - at);
        protocol::OnStreamReceive(0, static_cast<uint32_t>(count), bytes.data() + at);
    }
}

void ReassembleAndDispatch(benchmark::State& state, void (*registerHandlers)(), uint64_t Recording::*expected) {
    const Recording& recording = TheRecording();
    const size_t chunk = static_cast<size_t>(state.range(0));
    registerHandlers();
    protocol::ResetPacketFraming();
    protocol::ClearTrafficCounters();
    decodedSum = handledPackets = 0;

    for (auto _ : state) Deliver(recording.bytes, chunk);

    const uint64_t passes = state.iterations();
    if (handledPackets != recording.packets * passes || decodedSum != recording.*expected * passes ||
        protocol::BufferedStreamBytes() != 0) {
        state.SkipWithError(("handlers saw " + std::to_string(handledPackets) + " packets (sum " + std::to_string(decodedSum) +
                             "), the recording holds " + std::to_string(recording.packets * passes) + " (sum " +
                             std::to_string(recording.*expected * passes) + ")")
                                .c_str());
        return;
    }
    state.SetBytesProcessed(static_cast<int64_t>(recording.bytes.size() * passes));
    state.counters["packets/s"] = benchmark::Counter(static_cast<double>(recording.packets * passes), benchmark::Counter::kIsRate);
    state.counters["packets"] = static_cast<double>(recording.packets);
    state.counters["avg_packet_B"] = static_cast<double>(recording.bytes.size()) / static_cast<double>(recording.packets);
}

void BM_ReassembleAndDispatch(benchmark::State& state) {
    ReassembleAndDispatch(state, RegisterReadingHandlers, &Recording::expectedSum);
}

void BM_ReassembleAndCount(benchmark::State& state) {
    ReassembleAndDispatch(state, RegisterCountingHandlers, &Recording::expectedCountingSum);
}

void BM_PlainCopy(benchmark::State& state) {
    const Recording& recording = TheRecording();
    const size_t chunk = static_cast<size_t>(state.range(0));
    static uint8_t target[protocol::kStreamBufferBytes];
    for (auto _ : state) {
        size_t fill = 0;
        for (size_t at = 0; at < recording.bytes.size(); at += chunk) {
            size_t count = std::min(chunk, recording.bytes.size() - at);
            if (fill + count > sizeof target) fill = 0;
            std::memcpy(target + fill, recording.bytes.data() + at, count);
            fill += count;
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(target);
    }
    state.SetBytesProcessed(static_cast<int64_t>(recording.bytes.size() * state.iterations()));
    state.counters["packets/s"] =
        benchmark::Counter(static_cast<double>(recording.packets * state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ReassembleAndDispatch)->Arg(8192)->Arg(1460)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReassembleAndCount)->Arg(8192)->Arg(1460)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy)->Arg(8192)->Arg(1460)->Unit(benchmark::kMillisecond);

}  // namespace
