// Pieces of crash capture that run inside the signal handler, kept apart so they can be tested on
// their own: nothing here allocates, locks or calls anything a signal handler may not.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/crash.h"

namespace platform::crash {

struct MemoryRange {
    uintptr_t start;
    uintptr_t end;  // exclusive
    bool readWrite;
};

// Fills `ranges` from the process's memory map (/proc/self/maps) in address order; returns how many.
size_t ReadMemoryMap(MemoryRange* ranges, size_t capacity);

// True when [address, address + bytes) lies in readable-and-writable ranges.
bool IsReadWrite(const MemoryRange* ranges, size_t count, uintptr_t address, size_t bytes);

// True when an invalid access at `dataAddress` with stack pointer `stackPointer` is the stack running
// into the guard area below it.
bool IsStackOverflow(const MemoryRange* ranges, size_t count, uintptr_t dataAddress, uintptr_t stackPointer);

// Follows the frame-pointer chain from (pc, fp), filling address and frame of up to `capacity`
// frames; the locations are left alone. Each step reads the next frame pointer at fp and the return
// address above it, and stops when the next frame pointer is not a multiple of 8, not above the
// current one, or does not point to 16 readable-and-writable bytes.
size_t WalkFrames(uintptr_t pc, uintptr_t fp, const MemoryRange* ranges, size_t count, CrashFrame* frames,
                  size_t capacity);

// The classic exception code of a signal and its si_code.
uint32_t ExceptionCodeFor(int signal, int signalCode, bool stackOverflow);

}  // namespace platform::crash
