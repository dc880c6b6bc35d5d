#include "output_queue.h"

#include <algorithm>
#include <new>

namespace comm {

bool AppendToQueue(OutputQueue* queue, const uint8_t* bytes, size_t count) {
    if (count == 0) return true;
    try {
        queue->bytes.insert(queue->bytes.end(), bytes, bytes + count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void ConsumeFromQueue(OutputQueue* queue, size_t count) {
    queue->start += std::min(count, QueuedBytes(*queue));
    if (queue->start == queue->bytes.size()) {
        queue->bytes.clear();
        queue->start = 0;
    } else if (queue->start >= queue->bytes.size() / 2) {
        // Sends take the front in small pieces; moving the rest down only once half the buffer is
        // spent keeps draining a large queue linear instead of quadratic.
        queue->bytes.erase(queue->bytes.begin(), queue->bytes.begin() + static_cast<std::ptrdiff_t>(queue->start));
        queue->start = 0;
    }
}

void ReleaseQueue(OutputQueue* queue) {
    std::vector<uint8_t>().swap(queue->bytes);
    queue->start = 0;
}

}  // namespace comm
