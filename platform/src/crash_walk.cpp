// The memory map and the frame-pointer walk of a crash report. The walk must not fault itself, so
// every frame pointer is checked against the memory map before it is read, never by touching it.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "crash_internal.h"

namespace platform::crash {
namespace {

// Span below a stack's lowest mapping that counts as its guard area: the kernel keeps a gap of this
// size below a growing stack, and thread stacks have their guard pages there.
constexpr uintptr_t kStackGuardSpan = 1024 * 1024;
constexpr uintptr_t kFrameAlignment = 8;
constexpr size_t kFrameRecordBytes = 16;  // saved frame pointer + return address

bool ParseHex(const char*& cursor, const char* end, uintptr_t* value) {
    uintptr_t number = 0;
    const char* start = cursor;
    for (; cursor < end; ++cursor) {
        char c = *cursor;
        uintptr_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<uintptr_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<uintptr_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<uintptr_t>(c - 'A' + 10);
        else break;
        number = number * 16 + digit;
    }
    *value = number;
    return cursor > start;
}

// One line: "start-end perms offset device inode path".
bool ParseMapLine(const char* line, const char* end, MemoryRange* range) {
    const char* cursor = line;
    if (!ParseHex(cursor, end, &range->start) || cursor >= end || *cursor != '-') return false;
    ++cursor;
    if (!ParseHex(cursor, end, &range->end) || cursor + 3 > end || *cursor != ' ') return false;
    ++cursor;
    range->readWrite = cursor[0] == 'r' && cursor[1] == 'w';
    return range->end > range->start;
}

const MemoryRange* RangeHolding(const MemoryRange* ranges, size_t count, uintptr_t address) {
    for (size_t i = 0; i < count; ++i)
        if (address >= ranges[i].start && address < ranges[i].end) return &ranges[i];
    return nullptr;
}

}  // namespace

size_t ReadMemoryMap(MemoryRange* ranges, size_t capacity) {
    int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    static char buffer[8192];  // a line never comes near this; longer lines are cut, not overrun
    size_t held = 0;
    size_t count = 0;
    for (;;) {
        ssize_t got = ::read(fd, buffer + held, sizeof buffer - held);
        if (got <= 0) break;
        held += static_cast<size_t>(got);
        size_t lineStart = 0;
        for (size_t i = 0; i < held; ++i) {
            if (buffer[i] != '\n') continue;
            if (count < capacity && ParseMapLine(buffer + lineStart, buffer + i, &ranges[count])) ++count;
            lineStart = i + 1;
        }
        if (lineStart == 0 && held == sizeof buffer) {  // one overlong line: keep its start only
            if (count < capacity && ParseMapLine(buffer, buffer + held, &ranges[count])) ++count;
            held = 0;
            // skip to the end of that line
            char c;
            while (::read(fd, &c, 1) == 1 && c != '\n') {
            }
            continue;
        }
        std::memmove(buffer, buffer + lineStart, held - lineStart);
        held -= lineStart;
    }
    ::close(fd);
    return count;
}

bool IsReadWrite(const MemoryRange* ranges, size_t count, uintptr_t address, size_t bytes) {
    if (bytes == 0) return true;
    if (address + bytes < address) return false;
    uintptr_t cursor = address;
    uintptr_t last = address + bytes;
    while (cursor < last) {
        const MemoryRange* range = RangeHolding(ranges, count, cursor);
        if (range == nullptr || !range->readWrite) return false;
        cursor = range->end;  // neighbouring ranges may continue it
    }
    return true;
}

bool IsStackOverflow(const MemoryRange* ranges, size_t count, uintptr_t dataAddress, uintptr_t stackPointer) {
    if (IsReadWrite(ranges, count, dataAddress, 1)) return false;
    // The stack is the first readable-and-writable range above the fault address.
    const MemoryRange* stack = nullptr;
    for (size_t i = 0; i < count; ++i) {
        if (!ranges[i].readWrite || ranges[i].start <= dataAddress) continue;
        if (stack == nullptr || ranges[i].start < stack->start) stack = &ranges[i];
    }
    if (stack == nullptr || stack->start - dataAddress > kStackGuardSpan) return false;
    uintptr_t guardStart = stack->start > kStackGuardSpan ? stack->start - kStackGuardSpan : 0;
    return stackPointer >= guardStart && stackPointer < stack->end;
}

__attribute__((no_sanitize("address"))) size_t WalkFrames(uintptr_t pc, uintptr_t fp, const MemoryRange* ranges,
                                                          size_t count, CrashFrame* frames, size_t capacity) {
    if (capacity == 0) return 0;
    size_t written = 0;
    frames[written].address = pc;
    frames[written].frame = fp;
    ++written;
    uintptr_t current = fp;
    while (written < capacity) {
        if (current % kFrameAlignment != 0 || !IsReadWrite(ranges, count, current, kFrameRecordBytes)) break;
        uintptr_t next = *reinterpret_cast<const volatile uintptr_t*>(current);
        uintptr_t returnAddress = *reinterpret_cast<const volatile uintptr_t*>(current + sizeof(uintptr_t));
        if (next % kFrameAlignment != 0 || next <= current || !IsReadWrite(ranges, count, next, kFrameRecordBytes))
            break;
        frames[written].address = returnAddress;
        frames[written].frame = next;
        ++written;
        current = next;
    }
    return written;
}

}  // namespace platform::crash
