#include "protocol/packet_framing.h"

#include <cstring>
#include <vector>

#include "corvane/system.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "protocol/traffic_counters.h"

namespace protocol {
namespace {

// The stream length field counts the channel byte and the payload.
constexpr uint32_t kStreamHeaderInLength = 1;
// The datagram length field also counts the sequence byte.
constexpr uint32_t kDatagramHeaderInLength = 2;
constexpr size_t kMinimumPacketBytes = 2;

struct StreamState {
    uint8_t buffer[kStreamBufferBytes];
    size_t start = 0;  // first byte not yet dispatched
    size_t fill = 0;   // bytes in the buffer
    int depth = 0;     // dispatches running; while any runs, bytes may not move
    // Bytes delivered by a nested call when the buffer's end was reached; the outermost call
    // feeds them once the handlers above it returned.
    std::vector<uint8_t> overflow;
};

StreamState stream;
uint8_t lastSequence = 0;
std::vector<uint8_t> datagramCopy;

// Dispatches every whole packet from stream.start on. Each packet is consumed before its handler
// runs, so a nested delivery continues behind it instead of dispatching it a second time.
void DispatchBufferedPackets() {
    while (stream.fill - stream.start >= kMinimumPacketBytes) {
        const uint8_t* front = stream.buffer + stream.start;
        size_t available = stream.fill - stream.start;
        uint32_t length = 0;
        size_t lengthSize = 0;
        ReadPacked15(front, available, &length, &lengthSize);
        if (available < lengthSize + length) return;
        size_t packetStart = stream.start;
        stream.start += lengthSize + length;
        // A length of 0 has no channel byte: nothing to dispatch, and skipping the field keeps the
        // stream in step.
        if (length < kStreamHeaderInLength) continue;
        uint8_t channel = stream.buffer[packetStart + lengthSize];
        ++stream.depth;
        DispatchPacket(channel, stream.buffer + packetStart + lengthSize + 1, length - kStreamHeaderInLength, false,
                       lengthSize + length);
        --stream.depth;
    }
}

void CompactStream() {
    if (stream.start == 0) return;
    size_t remaining = stream.fill - stream.start;
    std::memmove(stream.buffer, stream.buffer + stream.start, remaining);
    stream.start = 0;
    stream.fill = remaining;
}

void FeedStream(const uint8_t* bytes, size_t count) {
    while (count > 0) {
        if (stream.depth == 0) CompactStream();
        size_t space = kStreamBufferBytes - stream.fill;
        if (space == 0) {
            if (stream.depth > 0) {
                stream.overflow.insert(stream.overflow.end(), bytes, bytes + count);
                return;
            }
            // A packet is at most 32769 bytes, so an idle buffer always has room after compaction;
            // should it ever not, the stream cannot be kept in step and starts over.
            corvane::System::Notify("The packet stream overflowed its buffer and was reset.\n");
            stream.start = stream.fill = 0;
            continue;
        }
        size_t taken = count < space ? count : space;
        std::memcpy(stream.buffer + stream.fill, bytes, taken);
        stream.fill += taken;
        bytes += taken;
        count -= taken;
        DispatchBufferedPackets();
    }
}

}  // namespace

void OnStreamReceive(int32_t, uint32_t count, const uint8_t* bytes) {
    if (bytes == nullptr || count == 0) return;
    Traffic().streamBytesDelivered += count;
    FeedStream(bytes, count);
    if (stream.depth > 0) return;
    while (!stream.overflow.empty()) {
        std::vector<uint8_t> waiting;
        waiting.swap(stream.overflow);
        FeedStream(waiting.data(), waiting.size());
    }
}

bool IsStaleSequence(uint8_t sequence, uint8_t last) {
    return last != 0 && sequence <= last && static_cast<uint32_t>(last - sequence) <= kStaleWindow;
}

void OnDatagramReceive(int32_t, uint32_t count, const uint8_t* bytes) {
    if (bytes == nullptr || count == 0) return;
    Traffic().datagramBytesDelivered += count;
    // The driver's bytes are read-only and descrambling works in place: one copy per datagram. A
    // handler that pumps may deliver a nested datagram, which must not overwrite this one.
    std::vector<uint8_t> copy;
    copy.swap(datagramCopy);
    copy.assign(bytes, bytes + count);
    size_t position = 0;
    while (count - position >= kMinimumPacketBytes) {
        uint32_t length = 0;
        size_t lengthSize = 0;
        if (!ReadPacked15(copy.data() + position, count - position, &length, &lengthSize)) break;
        // Lengths that do not add up end the datagram; a packet needs its channel and sequence bytes.
        if (count - position < lengthSize + length || length < kDatagramHeaderInLength) break;
        uint8_t channel = copy[position + lengthSize];
        uint8_t sequence = copy[position + lengthSize + 1];
        bool stale = IsStaleSequence(sequence, lastSequence);
        if (!stale) lastSequence = sequence;
        DispatchPacket(channel, copy.data() + position + lengthSize + kDatagramHeaderInLength,
                       length - kDatagramHeaderInLength, stale, lengthSize + length);
        position += lengthSize + length;
    }
    // Keep the allocation for the next datagram.
    copy.clear();
    if (datagramCopy.capacity() < copy.capacity()) datagramCopy.swap(copy);
}

size_t BufferedStreamBytes() { return stream.fill - stream.start; }

uint8_t LastDatagramSequence() { return lastSequence; }

void ResetPacketFraming() {
    stream.start = stream.fill = 0;
    stream.depth = 0;
    stream.overflow.clear();
    lastSequence = 0;
}

}  // namespace protocol
