// The crash handler: turns a fatal signal into a CrashInfo (classic code, registers, the walk of
// the frame-pointer chain with each address placed in its module) and hands it to the callback.
// Everything it uses is preallocated, since the heap may be what broke.
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>

#include "crash_internal.h"

namespace platform {
namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr size_t kSignalCount = sizeof kCrashSignals / sizeof kCrashSignals[0];
// Big enough for the handler, the module search and a sanitizer runtime's extra frames.
constexpr size_t kAlternateStackBytes = 256 * 1024;
// Processes under a sanitizer hold thousands of mappings.
constexpr size_t kMaxMemoryRanges = 16384;

std::atomic<CrashCallback> installedCallback{nullptr};
std::atomic<void*> installedContext{nullptr};
std::atomic<bool> installed{false};
std::atomic<int> handling{0};

alignas(16) char alternateStack[kAlternateStackBytes];
struct sigaction previousActions[kSignalCount];
CrashInfo crashInfo;
crash::MemoryRange memoryRanges[kMaxMemoryRanges];

void FillRegisters(const void* machineContext, CrashRegisters* registers) {
#if defined(__x86_64__)
    const ucontext_t* context = static_cast<const ucontext_t*>(machineContext);
    const greg_t* g = context->uc_mcontext.gregs;
    registers->rax = static_cast<uint64_t>(g[REG_RAX]);
    registers->rbx = static_cast<uint64_t>(g[REG_RBX]);
    registers->rcx = static_cast<uint64_t>(g[REG_RCX]);
    registers->rdx = static_cast<uint64_t>(g[REG_RDX]);
    registers->rsi = static_cast<uint64_t>(g[REG_RSI]);
    registers->rdi = static_cast<uint64_t>(g[REG_RDI]);
    registers->rbp = static_cast<uint64_t>(g[REG_RBP]);
    registers->rsp = static_cast<uint64_t>(g[REG_RSP]);
    registers->rip = static_cast<uint64_t>(g[REG_RIP]);
    registers->r8 = static_cast<uint64_t>(g[REG_R8]);
    registers->r9 = static_cast<uint64_t>(g[REG_R9]);
    registers->r10 = static_cast<uint64_t>(g[REG_R10]);
    registers->r11 = static_cast<uint64_t>(g[REG_R11]);
    registers->r12 = static_cast<uint64_t>(g[REG_R12]);
    registers->r13 = static_cast<uint64_t>(g[REG_R13]);
    registers->r14 = static_cast<uint64_t>(g[REG_R14]);
    registers->r15 = static_cast<uint64_t>(g[REG_R15]);
    registers->flags = static_cast<uint64_t>(g[REG_EFL]);
    // cs, gs, fs and (when the kernel says it saved it) ss share one slot, 16 bits each.
    uint64_t selectors = static_cast<uint64_t>(g[REG_CSGSFS]);
    registers->cs = static_cast<uint16_t>(selectors);
    registers->gs = static_cast<uint16_t>(selectors >> 16);
    registers->fs = static_cast<uint16_t>(selectors >> 32);
    constexpr unsigned long kContextHasSs = 0x2;
    if ((context->uc_flags & kContextHasSs) != 0) registers->ss = static_cast<uint16_t>(selectors >> 48);
#else
    (void)machineContext;
    (void)registers;
#endif
}

void Handler(int signal, siginfo_t* signalInfo, void* machineContext) {
    // One report per process: a second thread that faults meanwhile waits for the first to end it.
    if (handling.exchange(1) != 0) {
        for (;;) {
            timespec pauseTime = {1, 0};
            ::nanosleep(&pauseTime, nullptr);
        }
    }
    CrashInfo& info = crashInfo;
    std::memset(&info, 0, sizeof info);
    info.signal = signal;
    FillRegisters(machineContext, &info.registers);
    bool invalidAccess = signal == SIGSEGV || signal == SIGBUS;
    if (invalidAccess) info.dataAddress = reinterpret_cast<uintptr_t>(signalInfo->si_addr);
#if defined(__x86_64__)
    info.faultAddress = static_cast<uintptr_t>(info.registers.rip);
    // A breakpoint instruction reports the address after it; the report names the instruction.
    if (signal == SIGTRAP && signalInfo->si_code == SI_KERNEL && info.faultAddress != 0) info.faultAddress -= 1;
#else
    if (!invalidAccess) info.faultAddress = reinterpret_cast<uintptr_t>(signalInfo->si_addr);
#endif
    size_t rangeCount = crash::ReadMemoryMap(memoryRanges, kMaxMemoryRanges);
    bool overflow = signal == SIGSEGV &&
                    crash::IsStackOverflow(memoryRanges, rangeCount, info.dataAddress, info.registers.rsp);
    info.code = crash::ExceptionCodeFor(signal, signalInfo->si_code, overflow);
    info.frameCount = crash::WalkFrames(info.faultAddress, info.registers.rbp, memoryRanges, rangeCount, info.frames,
                                        kMaxCrashFrames);
    for (size_t i = 0; i < info.frameCount; ++i) LocateAddress(info.frames[i].address, &info.frames[i].location);

    CrashCallback callback = installedCallback.load();
    if (callback != nullptr) callback(info, installedContext.load());

    // End with the signal's default action: raised now, it is delivered as soon as the handler
    // returns (a fault would also recur at the same instruction).
    struct sigaction fallback;
    std::memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

}  // namespace

void InstallCrashHandler(CrashCallback callback, void* context) {
    installedCallback.store(callback);
    installedContext.store(context);
    stack_t stack;
    std::memset(&stack, 0, sizeof stack);
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    if (installed.exchange(true)) return;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = Handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // A second fault of another kind inside the handler must not start a second report.
    sigemptyset(&action.sa_mask);
    for (int signal : kCrashSignals) sigaddset(&action.sa_mask, signal);
    for (size_t i = 0; i < kSignalCount; ++i) ::sigaction(kCrashSignals[i], &action, &previousActions[i]);
}

namespace {

// A worker's alternate stack, unregistered before its memory goes.
struct ThreadCrashStack {
    void* memory = nullptr;
    ~ThreadCrashStack() {
        if (memory == nullptr) return;
        stack_t off;
        std::memset(&off, 0, sizeof off);
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
        ::munmap(memory, kAlternateStackBytes);
    }
};

}  // namespace

void PrepareThreadForCrashes() {
    thread_local ThreadCrashStack own;
    if (own.memory != nullptr) return;
    void* memory = ::mmap(nullptr, kAlternateStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t stack;
    std::memset(&stack, 0, sizeof stack);
    stack.ss_sp = memory;
    stack.ss_size = kAlternateStackBytes;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, kAlternateStackBytes);
        return;
    }
    own.memory = memory;
}

void RemoveCrashHandler() {
    if (!installed.exchange(false)) return;
    for (size_t i = 0; i < kSignalCount; ++i) ::sigaction(kCrashSignals[i], &previousActions[i], nullptr);
    installedCallback.store(nullptr);
    installedContext.store(nullptr);
}

}  // namespace platform
