/*
 * Appends a plain-text crash record to a file and picks the text shown to the player.
 * WriteCrashReport first fills the player's text with the standard message. It then appends the
 * banner, the exception code and its name, the fault address resolved to section, offset and
 * module path, the registers, and the clamped stack walk; a frame whose module path holds one of
 * the two warning module names replaces that text. OnClientCrash, installed by
 * InstallClientCrashGuard, writes the report, calls Teardown, shows the chosen text in a box and
 * ends the process.
 */
#include "core/crash_report.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/client_state.h"
#include "core/teardown.h"
#include "platform/dialog.h"

namespace client {
namespace {

// Written at the start of every record, so records appended one after another in the same file
// stay apart.
constexpr const char* kBannerLines[] = {
    "//=====================================================",
    "  A crash has occured.                                 ",
    "  Please mail this report to support@quorin.example.   ",
    "  Be sure to mention system specifications, version,   ",
    "   what caused and what time this crash occured, etc.  ",
    "=====================================================//",
};

// Capacity for the exception name the platform writes for the code; the call below gets this size
// as its limit.
constexpr size_t kNameBytes = 512;

// Every write into the player's text goes through here, so it stays within kCrashUserTextBytes and
// terminated. The "%s" format keeps a percent sign in the source from being read as a directive.
void CopyText(char* destination, const char* source) {
    std::snprintf(destination, kCrashUserTextBytes, "%s", source);
}

// The module path in capitals contains the name.
bool PathNames(const char* path, const char* upperName) {
    // The buffer matches the module path field, and the loop stops one byte short so the
    // terminator fits. Casting to unsigned char keeps bytes above 127 valid for toupper. Example:
    // "c:\x\abc.dll" becomes "C:\X\ABC.DLL", which contains "ABC.DLL".
    char upper[sizeof(platform::ModuleLocation::path)];
    size_t i = 0;
    for (; path[i] != 0 && i + 1 < sizeof upper; ++i)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[i])));
    upper[i] = 0;
    // This is a substring test, so the name matches anywhere in the path, a directory part
    // included.
    return std::strstr(upper, upperName) != nullptr;
}

void WriteRegisters(std::FILE* file, const platform::CrashRegisters& r) {
    // The lines of the 32-bit reports with the 64-bit registers printed whole; the registers that
    // machine did not have follow.
    std::fprintf(file, "\r\nRegisters:\r\n");
    // Each 64-bit register is printed as 16 zero-padded hex digits.
    std::fprintf(file, "RAX: %016" PRIX64 "\r\nRBX: %016" PRIX64 "\r\nRCX: %016" PRIX64 "\r\nRDX: %016" PRIX64
                       "\r\nRSI: %016" PRIX64 "\r\nRDI: %016" PRIX64 "\r\n",
                 r.rax, r.rbx, r.rcx, r.rdx, r.rsi, r.rdi);
    std::fprintf(file, "CS:RIP: %04X:%016" PRIX64 "\r\n", r.cs, r.rip);
    std::fprintf(file, "SS:RSP: %04X:%016" PRIX64 "  RBP:%016" PRIX64 "\r\n", r.ss, r.rsp, r.rbp);
    std::fprintf(file, "DS:%04X  ES:%04X  FS:%04X  GS:%04X\r\n", r.ds, r.es, r.fs, r.gs);
    // The width of 8 is a minimum; a flags value above 32 bits prints wider.
    std::fprintf(file, "Flags: %08" PRIX64 "\r\n", r.flags);
    std::fprintf(file, "R8:  %016" PRIX64 "\r\nR9:  %016" PRIX64 "\r\nR10: %016" PRIX64 "\r\nR11: %016" PRIX64
                       "\r\nR12: %016" PRIX64 "\r\nR13: %016" PRIX64 "\r\nR14: %016" PRIX64 "\r\nR15: %016" PRIX64
                       "\r\n",
                 r.r8, r.r9, r.r10, r.r11, r.r12, r.r13, r.r14, r.r15);
}

// The context pointer goes unused; InstallClientCrashGuard passes nullptr.
void OnClientCrash(const platform::CrashInfo& info, void*) {
    char userText[kCrashUserTextBytes];
    // An empty configured name falls back to kCrashFileName.
    const char* fileName = g_client.crashFileName.empty() ? kCrashFileName : g_client.crashFileName.c_str();
    WriteCrashReport(info, fileName, userText);
    Teardown();
    // userText holds the standard message unless a frame on the walk named a warning module.
    platform::ShowMessageBox(kCrashBoxTitle, userText, platform::BoxButtons::Ok, platform::BoxIcon::Error);
    // The faulting code cannot be resumed; the client ends as its entry would, with 0.
    std::_Exit(0);
}

}  // namespace

// The text is prepared before the open, so the caller has it even when the file cannot be opened.
void WriteCrashReport(const platform::CrashInfo& info, const char* fileName, char* userText) {
    CopyText(userText, kCrashUserText);
    // Binary append mode: reports accumulate, and the explicit \r\n line ends reach the file
    // unchanged.
    std::FILE* file = std::fopen(fileName, "ab");
    if (file == nullptr) return;

    for (const char* line : kBannerLines) std::fprintf(file, "%s\r\n", line);
    std::fprintf(file, "\r\n");

    char name[kNameBytes];
    platform::ExceptionCodeMessage(info.code, name, sizeof name);
    std::fprintf(file, "Exception code: %08X %s\r\n", info.code, name);

    platform::ModuleLocation fault{};
    // Zero-initialised, so any field LocateAddress leaves unset prints as zero or as an empty
    // path.
    platform::LocateAddress(info.faultAddress, &fault);
    std::fprintf(file, "Fault address:  %016" PRIXPTR " %02X:%016" PRIXPTR " %s\r\n", info.faultAddress,
                 fault.section, fault.offset, fault.path);

    WriteRegisters(file, info.registers);

    std::fprintf(file, "\r\nCall stack:\r\n");
    std::fprintf(file, "Address           Frame             Logical addr          Module\r\n");
    // Reads no more than kMaxCrashFrames entries of the frame array, whatever count the platform
    // reports.
    size_t frames = info.frameCount < platform::kMaxCrashFrames ? info.frameCount : platform::kMaxCrashFrames;
    for (size_t i = 0; i < frames; ++i) {
        const platform::CrashFrame& frame = info.frames[i];
        std::fprintf(file, "%016" PRIXPTR "  %016" PRIXPTR "  %04X:%016" PRIXPTR " %s\r\n", frame.address,
                     frame.frame, frame.location.section, frame.location.offset, frame.location.path);
        // The last known module on the walk decides the text.
        if (PathNames(frame.location.path, kWebHancerModule)) CopyText(userText, kWebHancerWarning);
        // This test runs second, so a frame naming both modules ends with this warning; across
        // frames, the later frame wins.
        if (PathNames(frame.location.path, kSub7Module)) CopyText(userText, kSub7Warning);
    }
    std::fprintf(file, "\r\n");
    std::fflush(file);
    std::fclose(file);
}

// Registers OnClientCrash with a null context.
void InstallClientCrashGuard() { platform::InstallCrashHandler(OnClientCrash, nullptr); }

}  // namespace client
