/*
 * Tests the crash handler by running faults in forked children. Each child installs the handler
 * with a callback that writes the raw CrashInfo into a pipe, then faults. The parent reads the
 * bytes, waits for the child, and checks the signal, exception code, registers and frame walk.
 * Assembly functions fault at labelled instructions, so the expected fault address is exact. An
 * independent reader of the ELF section table checks the section and offset assigned to each
 * address. Separate tests cover LocateAddress outside a crash, the frame walk over a memory map,
 * stack-overflow detection, the memory map reader and the signal-to-code table.
 */
#include "platform/crash.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <fenv.h>
#include <gtest/gtest.h>
#include <link.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "crash_internal.h"
#include "platform/library.h"

// Faulting functions with a known faulting instruction: each keeps a frame-pointer frame, and the
// label after "_at" is the instruction that faults.
extern "C" {
void quorin_fault_write(volatile int* target);
void quorin_fault_divide(int divisor);
void quorin_fault_illegal();
void quorin_fault_breakpoint();
void quorin_fault_broken_chain(intptr_t savedFrameOffset);
extern const char quorin_fault_write_at[];
extern const char quorin_fault_divide_at[];
extern const char quorin_fault_illegal_at[];
extern const char quorin_fault_breakpoint_at[];
extern const char quorin_fault_broken_chain_at[];
}

// Each function pushes rbp and sets rbp to rsp, so at the fault rbp is that function's frame and
// its saved rbp links to the caller. The divide sets eax to 7, sign-extends into edx with cltd,
// and divides by edi. broken_chain stores rbp plus its argument into the saved frame pointer slot,
// then writes through a zeroed rcx.
asm(R"(
    .text
    .globl quorin_fault_write, quorin_fault_write_at
    .type quorin_fault_write, @function
quorin_fault_write:
    push %rbp
    mov %rsp, %rbp
quorin_fault_write_at:
    movl $1, (%rdi)
    pop %rbp
    ret
    .size quorin_fault_write, .-quorin_fault_write

    .globl quorin_fault_divide, quorin_fault_divide_at
    .type quorin_fault_divide, @function
quorin_fault_divide:
    push %rbp
    mov %rsp, %rbp
    mov $7, %eax
    cltd
quorin_fault_divide_at:
    idivl %edi
    pop %rbp
    ret
    .size quorin_fault_divide, .-quorin_fault_divide

    .globl quorin_fault_illegal, quorin_fault_illegal_at
    .type quorin_fault_illegal, @function
quorin_fault_illegal:
    push %rbp
    mov %rsp, %rbp
quorin_fault_illegal_at:
    ud2
    pop %rbp
    ret
    .size quorin_fault_illegal, .-quorin_fault_illegal

    .globl quorin_fault_breakpoint, quorin_fault_breakpoint_at
    .type quorin_fault_breakpoint, @function
quorin_fault_breakpoint:
    push %rbp
    mov %rsp, %rbp
quorin_fault_breakpoint_at:
    int3
    pop %rbp
    ret
    .size quorin_fault_breakpoint, .-quorin_fault_breakpoint

    .globl quorin_fault_broken_chain, quorin_fault_broken_chain_at
    .type quorin_fault_broken_chain, @function
quorin_fault_broken_chain:
    push %rbp
    mov %rsp, %rbp
    lea (%rbp,%rdi), %rax
    mov %rax, (%rbp)
    xor %ecx, %ecx
quorin_fault_broken_chain_at:
    movl $1, (%rcx)
    pop %rbp
    ret
    .size quorin_fault_broken_chain, .-quorin_fault_broken_chain
)");

namespace {

using platform::CrashInfo;
using platform::ModuleLocation;

// The exit status a child uses when its body returns without faulting, so that outcome is told
// apart from a crash.
constexpr int kNoCrashExit = 97;

uintptr_t Address(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

// ---- Independent reading of a module file's section table, to check the numbers against.

struct SectionInfo {
    uint32_t index = 0;
    uint64_t address = 0;
    uint64_t size = 0;
    std::string name;
};

// Reads the 64-bit ELF header, then each section header at e_shoff + i * e_shentsize, then the
// name table at e_shstrndx. A short header or a failed read of the names gives an empty list.
// table.at throws if e_shstrndx is out of range.
std::vector<SectionInfo> ReadSections(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<SectionInfo> sections;
    Elf64_Ehdr header;
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || header.e_shentsize < sizeof(Elf64_Shdr))
        return sections;
    std::vector<Elf64_Shdr> table(header.e_shnum);
    for (size_t i = 0; i < table.size(); ++i) {
        in.seekg(static_cast<std::streamoff>(header.e_shoff + i * header.e_shentsize));
        in.read(reinterpret_cast<char*>(&table[i]), sizeof(Elf64_Shdr));
    }
    const Elf64_Shdr& namesHeader = table.at(header.e_shstrndx);
    std::string names(namesHeader.sh_size, '\0');
    in.seekg(static_cast<std::streamoff>(namesHeader.sh_offset));
    in.read(names.data(), static_cast<std::streamsize>(names.size()));
    if (!in) return sections;
    for (uint32_t i = 0; i < table.size(); ++i)
        sections.push_back({i, table[i].sh_addr, table[i].sh_size, names.c_str() + table[i].sh_name});
    return sections;
}

// Index 0 is the null section, so the default-constructed result with index 0 means not found,
// which ExpectPlacedIn asserts against.
SectionInfo SectionNamed(const std::string& path, const std::string& name) {
    for (const SectionInfo& section : ReadSections(path))
        if (section.name == name) return section;
    return {};
}

std::string ProgramPath() {
    char path[4096];
    // readlink does not terminate its output, so one byte is reserved for the zero. A failure
    // leaves an empty path.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    path[length > 0 ? length : 0] = '\0';
    return path;
}

// The load bias of the module holding `address` (what its file addresses are shifted by).
uintptr_t LoadBias(const void* address) {
    Dl_info info;
    link_map* map = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || map == nullptr) return 0;
    return map->l_addr;
}

// Checks that `location` places `address` in section `sectionName` of the module file `path`.
void ExpectPlacedIn(uintptr_t address, const ModuleLocation& location, const std::string& path,
                    const std::string& sectionName, uintptr_t bias) {
    SectionInfo section = SectionNamed(path, sectionName);
    ASSERT_NE(section.index, 0u) << sectionName << " not found in " << path;
    EXPECT_EQ(std::string(location.path), path);
    EXPECT_EQ(location.section, section.index) << sectionName;
    // For example, with bias 0x555555554000, .text at file address 0x1000 and an address of
    // 0x555555555234, the offset must be 0x234.
    EXPECT_EQ(location.offset, address - (bias + section.address));
    EXPECT_LE(location.base, address);
}

// ---- Running a crash in a child process.

void SendCrashInfo(const CrashInfo& info, void* context) {
    int fd = *static_cast<int*>(context);
    const char* bytes = reinterpret_cast<const char*>(&info);
    size_t done = 0;
    while (done < sizeof info) {
        ssize_t written = write(fd, bytes + done, sizeof info - done);
        if (written <= 0) break;
        done += static_cast<size_t>(written);
    }
}

struct ChildOutcome {
    bool reported = false;
    int status = 0;
    std::unique_ptr<CrashInfo> info = std::make_unique<CrashInfo>();
};

// The child closes the read end, turns off core dumps and installs the handler with a static
// descriptor, so the context pointer stays valid whatever frame the crash happens in. The parent
// closes the write end before reading, so read returns 0 once the child is gone. A report counts
// only if exactly sizeof(CrashInfo) bytes arrived.
ChildOutcome RunCrashing(const std::function<void()>& body) {
    ChildOutcome outcome;
    int fds[2];
    if (pipe(fds) != 0) return outcome;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        static int reportFd;
        reportFd = fds[1];
        platform::InstallCrashHandler(&SendCrashInfo, &reportFd);
        body();
        // _exit skips atexit handlers and test-framework teardown in the forked copy.
        _exit(kNoCrashExit);
    }
    close(fds[1]);
    std::vector<char> bytes;
    char buffer[8192];
    for (;;) {
        ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    close(fds[0]);
    waitpid(child, &outcome.status, 0);
    if (bytes.size() == sizeof(CrashInfo)) {
        std::memcpy(static_cast<void*>(outcome.info.get()), bytes.data(), sizeof(CrashInfo));
        outcome.reported = true;
    }
    return outcome;
}

// Being volatile, the check in Overflow cannot be folded away, so the recursion stays unbounded as
// written.
volatile bool neverTrue = false;

// noinline recursion, so each level is a real call with its own frame for the walk to find.
__attribute__((noinline)) void FaultAtDepth(int depth) {
    if (depth == 0) {
        quorin_fault_write(nullptr);
    } else {
        FaultAtDepth(depth - 1);
    }
    asm volatile("" ::: "memory");  // keeps the call from becoming a jump
}

// Each frame holds a 512-byte volatile pad, so the stack runs out quickly. Adding pad[0] after the
// call keeps it from being a tail call.
__attribute__((noinline)) int Overflow(int depth) {
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    if (neverTrue) return 0;
    return Overflow(depth + 1) + pad[0];
}

struct LiveCase {
    const char* what;
    std::function<void()> body;
    int signal;
    uint32_t code;
    const char* faultInstruction;  // nullptr: somewhere else
};

TEST(CrashCapture, EachFaultGivesItsClassicCodeAndRegisters) {
    // A read-only page for the write-to-a-read-only-page case, shared with the forked children.
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);

    const LiveCase cases[] = {
        {"null write", [] { quorin_fault_write(nullptr); }, SIGSEGV, 0xC0000005, quorin_fault_write_at},
        {"write to a read-only page", [page] { quorin_fault_write(static_cast<volatile int*>(page)); }, SIGSEGV,
         0xC0000005, quorin_fault_write_at},
        {"integer divide by zero", [] { quorin_fault_divide(0); }, SIGFPE, 0xC0000094, quorin_fault_divide_at},
        {"illegal instruction", [] { quorin_fault_illegal(); }, SIGILL, 0xC000001D, quorin_fault_illegal_at},
        {"breakpoint", [] { quorin_fault_breakpoint(); }, SIGTRAP, 0x80000003, quorin_fault_breakpoint_at},
        {"abort", [] { abort(); }, SIGABRT, 0x40000015, nullptr},
        {"float divide by zero",
         [] {
             // Unmasks divide-by-zero, so the division traps with SIGFPE instead of giving
             // infinity.
             feenableexcept(FE_DIVBYZERO);
             volatile double zero = 0.0;
             volatile double result = 1.0 / zero;
             (void)result;
         },
         SIGFPE, 0xC000008E, nullptr},
        {"read past the end of a mapped file",
         [] {
             // mkstemp creates an empty file and unlink removes its name while it stays open.
             // Reading the mapped page raises SIGBUS because no file data backs it.
             char name[] = "/tmp/quorin-crash-XXXXXX";
             int fd = mkstemp(name);
             unlink(name);
             auto* mapped = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
             (void)mapped[0];
         },
         SIGBUS, 0xC0000006, nullptr},
        {"stack overflow", [] { Overflow(0); }, SIGSEGV, 0xC00000FD, nullptr},
    };
    for (const LiveCase& c : cases) {
        SCOPED_TRACE(c.what);
        ChildOutcome outcome = RunCrashing(c.body);
        // The process still ends by the signal once the callback has returned.
        ASSERT_TRUE(WIFSIGNALED(outcome.status)) << "status " << outcome.status;
        EXPECT_EQ(WTERMSIG(outcome.status), c.signal);
        ASSERT_TRUE(outcome.reported);
        const CrashInfo& info = *outcome.info;
        EXPECT_EQ(info.signal, c.signal);
        EXPECT_EQ(info.code, c.code) << std::hex << info.code;
        EXPECT_GE(info.frameCount, 1u);
        // Frame 0 is the faulting instruction itself, with the rbp held at the fault as its frame.
        EXPECT_EQ(info.frames[0].address, info.faultAddress);
        EXPECT_EQ(info.frames[0].frame, info.registers.rbp);
        EXPECT_NE(info.registers.rsp, 0u);
        EXPECT_NE(info.registers.cs, 0u);
        if (c.faultInstruction != nullptr) {
            // Only cases with a labelled instruction check the exact address and its place in the
            // program's .text.
            EXPECT_EQ(info.faultAddress, Address(c.faultInstruction));
            ExpectPlacedIn(info.faultAddress, info.frames[0].location, ProgramPath(), ".text",
                           LoadBias(c.faultInstruction));
        }
    }
    munmap(page, 4096);
}

// A worker thread's overflow: without an alternate stack of its own the handler would have no stack
// to run on and the process would end unreported.
TEST(CrashCapture, AWorkersStackOverflowIsReported) {
    ChildOutcome outcome = RunCrashing([] {
        std::thread worker([] {
            // A thread starts without an alternate stack (a sanitizer's runtime gives its threads
            // one; take it away, as a plain build has none).
            stack_t none;
            std::memset(&none, 0, sizeof none);
            none.ss_flags = SS_DISABLE;
            sigaltstack(&none, nullptr);
            platform::PrepareThreadForCrashes();
            platform::PrepareThreadForCrashes();  // a second call keeps the first stack
            Overflow(0);
        });
        worker.join();
    });
    ASSERT_TRUE(WIFSIGNALED(outcome.status)) << "status " << outcome.status;
    EXPECT_EQ(WTERMSIG(outcome.status), SIGSEGV);
    ASSERT_TRUE(outcome.reported);
    EXPECT_EQ(outcome.info->code, 0xC00000FDu) << std::hex << outcome.info->code;
}

TEST(CrashCapture, InvalidAccessesNameTheAddressTouched) {
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    // Three ints into the page, so dataAddress must be the page start plus 12, not the page start.
    auto* target = static_cast<volatile int*>(page) + 3;
    ChildOutcome outcome = RunCrashing([target] { quorin_fault_write(target); });
    ASSERT_TRUE(outcome.reported);
    EXPECT_EQ(outcome.info->dataAddress, Address(const_cast<int*>(target)));
    EXPECT_EQ(outcome.info->registers.rdi, Address(const_cast<int*>(target)));  // the argument register

    outcome = RunCrashing([] { quorin_fault_write(nullptr); });
    ASSERT_TRUE(outcome.reported);
    EXPECT_EQ(outcome.info->dataAddress, 0u);
    munmap(page, 4096);
}

TEST(CrashCapture, FrameWalkPlacesEveryFrameInTheProgram) {
    constexpr int kDepth = 5;
    ChildOutcome outcome = RunCrashing([] { FaultAtDepth(kDepth); });
    ASSERT_TRUE(outcome.reported);
    const CrashInfo& info = *outcome.info;
    EXPECT_EQ(info.code, 0xC0000005u);
    EXPECT_EQ(info.faultAddress, Address(quorin_fault_write_at));
    // The faulting function, the recursion's innermost call, its kDepth callers, and beyond.
    ASSERT_GE(info.frameCount, static_cast<size_t>(kDepth) + 2);
    uintptr_t bias = LoadBias(quorin_fault_write_at);
    for (size_t i = 0; i < static_cast<size_t>(kDepth) + 2; ++i) {
        SCOPED_TRACE(i);
        ExpectPlacedIn(info.frames[i].address, info.frames[i].location, ProgramPath(), ".text", bias);
        if (i > 0) {
            EXPECT_GT(info.frames[i].frame, info.frames[i - 1].frame);
        }
    }
    // Frames 2..kDepth+1 return to the same recursive call site.
    for (size_t i = 3; i <= static_cast<size_t>(kDepth); ++i) EXPECT_EQ(info.frames[i].address, info.frames[2].address);
    // However deep the stack, the walk stops at kMaxCrashFrames.
    EXPECT_LE(info.frameCount, platform::kMaxCrashFrames);
}

TEST(CrashCapture, BrokenFrameChainEndsTheWalk) {
    // The faulting function overwrites its saved frame pointer with its own frame plus this offset.
    const intptr_t offsets[] = {0, -16, 4, 0x1000000000};
    for (intptr_t offset : offsets) {
        SCOPED_TRACE(offset);
        ChildOutcome outcome = RunCrashing([offset] { quorin_fault_broken_chain(offset); });
        ASSERT_TRUE(outcome.reported);
        EXPECT_EQ(outcome.info->faultAddress, Address(quorin_fault_broken_chain_at));
        EXPECT_EQ(outcome.info->frameCount, 1u);
    }
}

TEST(CrashCapture, RemovedHandlerReportsNothing) {
    ChildOutcome outcome = RunCrashing([] {
        platform::RemoveCrashHandler();
        quorin_fault_illegal();
    });
    EXPECT_FALSE(outcome.reported);
    // With the handler gone, nothing is reported. The child still must not reach the kNoCrashExit
    // path.
    ASSERT_TRUE(WIFSIGNALED(outcome.status) || WIFEXITED(outcome.status));
    if (WIFEXITED(outcome.status)) {
        EXPECT_NE(WEXITSTATUS(outcome.status), kNoCrashExit);
    }
}

// ---- Placing addresses outside a crash.

int programData = 1;
// Left without an initializer, so it lands in .bss, while programData lands in .data.
int programZeroData;

TEST(LocateAddress, PlacesCodeAndDataOfTheProgram) {
    ModuleLocation location;
    uintptr_t code = Address(quorin_fault_write_at);
    ASSERT_TRUE(platform::LocateAddress(code, &location));
    ExpectPlacedIn(code, location, ProgramPath(), ".text", LoadBias(quorin_fault_write_at));

    uintptr_t data = Address(&programData);
    ASSERT_TRUE(platform::LocateAddress(data, &location));
    ExpectPlacedIn(data, location, ProgramPath(), ".data", LoadBias(&programData));

    uintptr_t zeroData = Address(&programZeroData);
    ASSERT_TRUE(platform::LocateAddress(zeroData, &location));
    ExpectPlacedIn(zeroData, location, ProgramPath(), ".bss", LoadBias(&programZeroData));
}

TEST(LocateAddress, PlacesCodeOfALoadedLibrary) {
    platform::Library* library = platform::LoadLibrary("q_testdriver.dll");
    ASSERT_NE(library, nullptr) << platform::LibraryError();
    void* entry = platform::BindEntry(library, "TestDriverPlainEntry");
    ASSERT_NE(entry, nullptr);
    ModuleLocation location;
    ASSERT_TRUE(platform::LocateAddress(Address(entry), &location));
    // The library's own path from LibraryPath is the file whose section table is read.
    ExpectPlacedIn(Address(entry), location, platform::LibraryPath(library), ".text", LoadBias(entry));
    platform::FreeLibrary(library);
}

TEST(LocateAddress, AddressesInNoModuleAreEmpty) {
    auto heap = std::make_unique<int>(5);
    int local = 0;
    for (uintptr_t address : {uintptr_t{0}, uintptr_t{16}, Address(heap.get()), Address(&local)}) {
        ModuleLocation location;
        // The 0x5A fill shows that a failed lookup clears path, section and offset rather than
        // leaving them. A null output pointer simply gives false.
        std::memset(&location, 0x5A, sizeof location);
        EXPECT_FALSE(platform::LocateAddress(address, &location)) << std::hex << address;
        EXPECT_STREQ(location.path, "");
        EXPECT_EQ(location.section, 0u);
        EXPECT_EQ(location.offset, 0u);
    }
    EXPECT_FALSE(platform::LocateAddress(0, nullptr));
}

// ---- The pieces of the handler on their own.

TEST(CrashWalk, StopsAtEachBrokenLink) {
    using platform::crash::MemoryRange;
    struct Case {
        const char* what;
        int nextOfLast;  // index of the fake stack the third frame's saved pointer names; -1: null
        intptr_t misalign;
        size_t expected;
    };
    const Case cases[] = {
        {"end of chain", -1, 0, 3},
        {"points at itself", 20, 0, 3},
        {"points back down", 4, 0, 3},
        {"misaligned by 4", 30, 4, 3},
        {"fewer than 16 writable bytes", 63, 0, 3},
        {"outside the map", 200, 0, 3},
        {"into the read-only part", 40, 0, 3},
        {"one more good frame", 30, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alignas(16) uintptr_t stack[64] = {};
        auto at = [&](int index) { return Address(&stack[0]) + static_cast<uintptr_t>(index) * sizeof(uintptr_t); };
        stack[4] = at(10);
        stack[5] = 0x1111;
        stack[10] = at(20);
        stack[11] = 0x2222;
        // In "one more good frame", index 30 holds zero, so the walk takes frame 30 with address
        // 0x3333 and then stops at 4 frames. Index 63 leaves only 8 writable bytes.
        stack[20] = c.nextOfLast < 0 ? 0 : at(c.nextOfLast) + static_cast<uintptr_t>(c.misalign);
        stack[21] = 0x3333;
        const MemoryRange ranges[] = {{at(0), at(40), true}, {at(40), at(64), false}};
        // The last part of the array is read-only in this map except the final two words.
        const MemoryRange withTail[] = {ranges[0], {at(40), at(62), false}, {at(62), at(64), true}};
        platform::CrashFrame frames[8];
        size_t count = platform::crash::WalkFrames(0xAAAA, at(4), withTail, 3, frames, 8);
        EXPECT_EQ(count, c.expected);
        EXPECT_EQ(frames[0].address, 0xAAAAu);
        EXPECT_EQ(frames[0].frame, at(4));
        if (count >= 3) {
            EXPECT_EQ(frames[1].address, 0x1111u);
            EXPECT_EQ(frames[1].frame, at(10));
            EXPECT_EQ(frames[2].address, 0x2222u);
            EXPECT_EQ(frames[2].frame, at(20));
        }
        if (count == 4) {
            EXPECT_EQ(frames[3].address, 0x3333u);
        }
        // A misaligned starting frame yields only the program counter's frame. A capacity of 2
        // cuts the walk at 2 frames.
        EXPECT_EQ(platform::crash::WalkFrames(0xAAAA, at(4) + 4, withTail, 3, frames, 8), 1u);  // bad first frame
        EXPECT_EQ(platform::crash::WalkFrames(0xAAAA, at(4), withTail, 3, frames, 2), 2u);      // capacity
        (void)ranges;
    }
}

// The cases show which faults count as an overflow. The fault address must lie below the writable
// stack range, in its guard page or somewhat further down. The stack pointer must be down there
// too. A fault inside the stack, at null, in code, or with the stack pointer elsewhere does not
// count, and neither does one 0x400000 below the stack.
TEST(CrashWalk, StackOverflowMeansAFaultInTheGuardBelowTheStack) {
    using platform::crash::MemoryRange;
    constexpr uintptr_t kStackLow = 0x70000000, kStackHigh = 0x70800000;
    const MemoryRange ranges[] = {
        {0x10000, 0x20000, false},        // program code
        {0x20000, 0x30000, true},         // program data
        {kStackLow - 0x1000, kStackLow, false},  // a thread stack's guard page
        {kStackLow, kStackHigh, true},
    };
    struct Case {
        const char* what;
        uintptr_t data;
        uintptr_t stackPointer;
        bool expected;
    };
    const Case cases[] = {
        {"push into the guard page", kStackLow - 8, kStackLow - 8, true},
        {"large frame below the guard page", kStackLow - 0x20000, kStackLow - 0x20010, true},
        {"null pointer", 0, kStackLow + 0x1000, false},
        {"wild pointer near the stack from elsewhere", kStackLow - 8, 0x25000, false},
        {"far below the stack", kStackLow - 0x400000, kStackLow - 0x400000, false},
        {"inside the stack", kStackLow + 64, kStackLow + 32, false},
        {"read-only code", 0x10008, kStackLow + 32, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::crash::IsStackOverflow(ranges, 4, c.data, c.stackPointer), c.expected) << c.what;
}

TEST(CrashWalk, MemoryMapKnowsStackFromCode) {
    // Static, so the 16384-entry array is not placed on the test's stack.
    static platform::crash::MemoryRange ranges[16384];
    size_t count = platform::crash::ReadMemoryMap(ranges, std::size(ranges));
    ASSERT_GT(count, 0u);
    int local = 0;
    EXPECT_TRUE(platform::crash::IsReadWrite(ranges, count, Address(&local), sizeof local));
    EXPECT_FALSE(platform::crash::IsReadWrite(ranges, count, Address(quorin_fault_write_at), 1));
    EXPECT_FALSE(platform::crash::IsReadWrite(ranges, count, 0, 16));
    // Sixteen bytes from UINTPTR_MAX - 4 would pass the top of the address space, so the check
    // must fail.
    EXPECT_FALSE(platform::crash::IsReadWrite(ranges, count, UINTPTR_MAX - 4, 16));
}

// ExceptionCodeFor picks the stack-overflow code for SIGSEGV only when the overflow flag is set.
// The abort code has no name, yet its message below still mentions abort.
TEST(CrashCodes, SignalsMapToClassicCodesAndNames) {
    struct Case {
        int signal;
        int signalCode;
        bool overflow;
        uint32_t code;
        const char* name;
    };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, false, 0xC0000005, "ACCESS_VIOLATION"},
        {SIGSEGV, SEGV_ACCERR, true, 0xC00000FD, "STACK_OVERFLOW"},
        {SIGBUS, BUS_ADRERR, false, 0xC0000006, "IN_PAGE_ERROR"},
        {SIGBUS, BUS_ADRALN, false, 0x80000002, "DATATYPE_MISALIGNMENT"},
        {SIGILL, ILL_ILLOPN, false, 0xC000001D, "ILLEGAL_INSTRUCTION"},
        {SIGILL, ILL_PRVOPC, false, 0xC0000096, "PRIV_INSTRUCTION"},
        {SIGILL, ILL_PRVREG, false, 0xC0000096, "PRIV_INSTRUCTION"},
        {SIGFPE, FPE_INTDIV, false, 0xC0000094, "INT_DIVIDE_BY_ZERO"},
        {SIGFPE, FPE_INTOVF, false, 0xC0000095, "INT_OVERFLOW"},
        {SIGFPE, FPE_FLTDIV, false, 0xC000008E, "FLT_DIVIDE_BY_ZERO"},
        {SIGFPE, FPE_FLTOVF, false, 0xC0000091, "FLT_OVERFLOW"},
        {SIGFPE, FPE_FLTUND, false, 0xC0000093, "FLT_UNDERFLOW"},
        {SIGFPE, FPE_FLTRES, false, 0xC000008F, "FLT_INEXACT_RESULT"},
        {SIGFPE, FPE_FLTINV, false, 0xC0000090, "FLT_INVALID_OPERATION"},
        {SIGFPE, FPE_FLTSUB, false, 0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
        {SIGTRAP, SI_KERNEL, false, 0x80000003, "BREAKPOINT"},
        {SIGABRT, SI_TKILL, false, 0x40000015, nullptr},
    };
    for (const Case& c : cases) {
        uint32_t code = platform::crash::ExceptionCodeFor(c.signal, c.signalCode, c.overflow);
        EXPECT_EQ(code, c.code) << c.signal << "/" << c.signalCode;
        const char* name = platform::ExceptionCodeName(code);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr);
        } else {
            EXPECT_STREQ(name, c.name);
        }
    }
    const std::pair<uint32_t, const char*> otherNames[] = {
        {0x80000001, "GUARD_PAGE"},          {0x80000004, "SINGLE_STEP"},
        {0xC0000008, "INVALID_HANDLE"},      {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
        {0xC0000026, "INVALID_DISPOSITION"}, {0xC000008D, "FLT_DENORMAL_OPERAND"},
        {0xC0000092, "FLT_STACK_CHECK"},
    };
    for (const auto& [code, name] : otherNames) EXPECT_STREQ(platform::ExceptionCodeName(code), name);
    EXPECT_EQ(platform::ExceptionCodeName(0), nullptr);
    EXPECT_EQ(platform::ExceptionCodeName(0xE06D7363), nullptr);

    // ExceptionCodeMessage returns the characters written without the terminator, 16 for
    // ACCESS_VIOLATION. Unknown codes print in uppercase hex. A 4-byte buffer truncates to 3
    // characters plus the zero.
    char text[64];
    EXPECT_EQ(platform::ExceptionCodeMessage(0xC0000005, text, sizeof text), 16u);
    EXPECT_STREQ(text, "ACCESS_VIOLATION");
    platform::ExceptionCodeMessage(0xE06D7363, text, sizeof text);
    EXPECT_STREQ(text, "Unknown exception 0xE06D7363");
    platform::ExceptionCodeMessage(0x40000015, text, sizeof text);
    EXPECT_NE(std::string(text).find("abort"), std::string::npos);
    EXPECT_EQ(platform::ExceptionCodeMessage(0xC0000005, text, 4), 3u);
    EXPECT_STREQ(text, "ACC");
}

}  // namespace
