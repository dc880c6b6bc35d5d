// The comm driver's output queue: bytes the client queued and the socket has not taken yet, taken
// from the front in pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace comm {

struct OutputQueue {
    std::vector<uint8_t> bytes;  // bytes[start, end) are waiting
    size_t start = 0;
};

inline size_t QueuedBytes(const OutputQueue& queue) { return queue.bytes.size() - queue.start; }
inline const uint8_t* QueueFront(const OutputQueue& queue) { return queue.bytes.data() + queue.start; }

// Appends a copy of the bytes; false (nothing appended) when memory runs out.
bool AppendToQueue(OutputQueue* queue, const uint8_t* bytes, size_t count);

// Drops `count` bytes (at most all) from the front.
void ConsumeFromQueue(OutputQueue* queue, size_t count);

// Empties the queue and gives its memory back.
void ReleaseQueue(OutputQueue* queue);

}  // namespace comm
