// Crash capture: a fault (invalid access, illegal instruction, arithmetic fault, stack overflow,
// abort) hands its registers and a walk of the frame-pointer chain to a callback, with each address
// placed in its module: file path, section number (from 1, in the module's section table) and the
// offset from that section's start.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct ModuleLocation {
    char path[512];        // empty when the address lies in no module
    uintptr_t base;        // load address of the module
    uint32_t section;      // 1-based; 0 when in no section
    uintptr_t offset;      // from the section's start
};

// Places an address; false (and an empty location) when it lies in no module.
bool LocateAddress(uintptr_t address, ModuleLocation* location);

struct CrashRegisters {
    uint64_t rax, rbx, rcx, rdx, rsi, rdi, rbp, rsp, rip;
    uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
    uint64_t flags;
    uint16_t cs, ss, ds, es, fs, gs;
};

struct CrashFrame {
    uintptr_t address;  // instruction address (the fault, then return addresses)
    uintptr_t frame;    // frame pointer of that frame
    ModuleLocation location;
};

constexpr size_t kMaxCrashFrames = 64;

struct CrashInfo {
    uint32_t code;          // classic exception code: 0xC0000005 access violation, 0xC000001D illegal
                            // instruction, 0xC0000094 integer divide by zero, 0xC00000FD stack overflow, ...
    int signal;             // the signal behind it
    uintptr_t faultAddress; // instruction address
    uintptr_t dataAddress;  // the address accessed, for invalid accesses
    CrashRegisters registers;
    CrashFrame frames[kMaxCrashFrames];
    size_t frameCount;
};

// Called on the faulting thread on an alternate stack; may write files but must not return to a
// normal flow: when it returns, the process ends with the signal's default action.
using CrashCallback = void (*)(const CrashInfo& info, void* context);

// Installs the handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and SIGTRAP (with an alternate
// stack so stack overflows are caught). A second call replaces the callback. The alternate stack
// belongs to the calling thread: call it on the thread whose stack overflows must be caught (the
// client's one thread). Install it after any sanitizer runtime has set up its own handlers, i.e.
// at run time from main, not from a static initialiser.
void InstallCrashHandler(CrashCallback callback, void* context);
void RemoveCrashHandler();
// Gives the calling thread an alternate stack of its own, so that an overflow of a worker's stack
// is reported as well (other faults are caught on every thread without it). Threads the program
// starts call it first thing; the stack goes when the thread ends. Calling it again does nothing.
void PrepareThreadForCrashes();

// The classic name of an exception code ("ACCESS_VIOLATION"), or nullptr when it has none.
const char* ExceptionCodeName(uint32_t code);

// A text for any code, for reports that must name codes without a classic name: the classic name,
// a description of the other codes this layer produces (0x40000015 for an abort), else
// "Unknown exception 0xXXXXXXXX". Zero-terminated, truncated to size - 1; returns the length.
size_t ExceptionCodeMessage(uint32_t code, char* buffer, size_t size);

}  // namespace platform
