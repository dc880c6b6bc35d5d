// Exception codes in the classic numbering, which crash reports print and players quote to support.
#include <csignal>
#include <cstdint>
#include <cstdio>

#include "crash_internal.h"

namespace platform {
namespace {

// Codes in the classic numbering; ExceptionCodeFor returns only these, and kFatalAppExit is the
// one without a short name in kCodeNames.
enum : uint32_t {
    kGuardPage = 0x80000001,
    kDatatypeMisalignment = 0x80000002,
    kBreakpoint = 0x80000003,
    kSingleStep = 0x80000004,
    kAccessViolation = 0xC0000005,
    kInPageError = 0xC0000006,
    kInvalidHandle = 0xC0000008,
    kIllegalInstruction = 0xC000001D,
    kNoncontinuable = 0xC0000025,
    kInvalidDisposition = 0xC0000026,
    kArrayBoundsExceeded = 0xC000008C,
    kFloatDenormalOperand = 0xC000008D,
    kFloatDivideByZero = 0xC000008E,
    kFloatInexactResult = 0xC000008F,
    kFloatInvalidOperation = 0xC0000090,
    kFloatOverflow = 0xC0000091,
    kFloatStackCheck = 0xC0000092,
    kFloatUnderflow = 0xC0000093,
    kIntDivideByZero = 0xC0000094,
    kIntOverflow = 0xC0000095,
    kPrivilegedInstruction = 0xC0000096,
    kStackOverflow = 0xC00000FD,
    kFatalAppExit = 0x40000015,
};

struct CodeName {
    uint32_t code;
    const char* name;
};

// Searched linearly by ExceptionCodeName; kFatalAppExit is left out, so its text comes only from
// kCodeMessages.
constexpr CodeName kCodeNames[] = {
    {kGuardPage, "GUARD_PAGE"},
    {kDatatypeMisalignment, "DATATYPE_MISALIGNMENT"},
    {kBreakpoint, "BREAKPOINT"},
    {kSingleStep, "SINGLE_STEP"},
    {kAccessViolation, "ACCESS_VIOLATION"},
    {kInPageError, "IN_PAGE_ERROR"},
    {kInvalidHandle, "INVALID_HANDLE"},
    {kIllegalInstruction, "ILLEGAL_INSTRUCTION"},
    {kNoncontinuable, "NONCONTINUABLE_EXCEPTION"},
    {kInvalidDisposition, "INVALID_DISPOSITION"},
    {kArrayBoundsExceeded, "ARRAY_BOUNDS_EXCEEDED"},
    {kFloatDenormalOperand, "FLT_DENORMAL_OPERAND"},
    {kFloatDivideByZero, "FLT_DIVIDE_BY_ZERO"},
    {kFloatInexactResult, "FLT_INEXACT_RESULT"},
    {kFloatInvalidOperation, "FLT_INVALID_OPERATION"},
    {kFloatOverflow, "FLT_OVERFLOW"},
    {kFloatStackCheck, "FLT_STACK_CHECK"},
    {kFloatUnderflow, "FLT_UNDERFLOW"},
    {kIntDivideByZero, "INT_DIVIDE_BY_ZERO"},
    {kIntOverflow, "INT_OVERFLOW"},
    {kPrivilegedInstruction, "PRIV_INSTRUCTION"},
    {kStackOverflow, "STACK_OVERFLOW"},
};

// Our own wording for the codes this layer produces that have no classic short name.
constexpr CodeName kCodeMessages[] = {
    {kFatalAppExit, "The program ended itself after an internal error (abort)."},
};

}  // namespace

// Returns nullptr for any code missing from kCodeNames, including kFatalAppExit.
const char* ExceptionCodeName(uint32_t code) {
    for (const CodeName& entry : kCodeNames)
        if (entry.code == code) return entry.name;
    return nullptr;
}

// Writes the code's text into buffer and returns the characters kept, not counting the terminator.
// For example, with size 8 and ACCESS_VIOLATION (16 characters), the buffer holds "ACCESS_" and
// the result is 7.
size_t ExceptionCodeMessage(uint32_t code, char* buffer, size_t size) {
    // A null buffer or zero size writes nothing, and there is no terminator to set.
    if (buffer == nullptr || size == 0) return 0;
    const char* text = ExceptionCodeName(code);
    // Checked after the short name, so an entry here takes precedence.
    for (const CodeName& entry : kCodeMessages)
        if (entry.code == code) text = entry.name;
    // A code in neither table prints as hexadecimal; 0x12345678 gives "Unknown exception
    // 0x12345678".
    int written = text != nullptr ? std::snprintf(buffer, size, "%s", text)
                                  : std::snprintf(buffer, size, "Unknown exception 0x%08X", static_cast<unsigned>(code));
    // On an encoding failure the buffer is left as an empty string.
    if (written < 0) {
        buffer[0] = '\0';
        return 0;
    }
    // snprintf reports the full length even when it truncates, so the result is clamped to what
    // fits.
    return static_cast<size_t>(written) < size ? static_cast<size_t>(written) : size - 1;
}

namespace crash {

uint32_t ExceptionCodeFor(int signal, int signalCode, bool stackOverflow) {
    switch (signal) {
        case SIGSEGV:
            // The overflow flag is considered only here; the handler computes it only for SIGSEGV.
            return stackOverflow ? kStackOverflow : kAccessViolation;
        case SIGBUS:
            // Only a misaligned access is told apart; every other SIGBUS code reads as an in-page
            // error.
            return signalCode == BUS_ADRALN ? kDatatypeMisalignment : kInPageError;
        case SIGILL:
            // A privileged opcode or a privileged register both count as a privileged instruction.
            return (signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG) ? kPrivilegedInstruction : kIllegalInstruction;
        case SIGFPE:
            switch (signalCode) {
                case FPE_INTDIV: return kIntDivideByZero;
                case FPE_INTOVF: return kIntOverflow;
                case FPE_FLTDIV: return kFloatDivideByZero;
                case FPE_FLTOVF: return kFloatOverflow;
                case FPE_FLTUND: return kFloatUnderflow;
                case FPE_FLTRES: return kFloatInexactResult;
                case FPE_FLTINV: return kFloatInvalidOperation;
                // FPE_FLTSUB is a subscript out of range, so it maps to array bounds rather than
                // to a float code.
                case FPE_FLTSUB: return kArrayBoundsExceeded;
                // An unrecognised SIGFPE code falls back to invalid operation.
                default: return kFloatInvalidOperation;
            }
        case SIGTRAP:
            return kBreakpoint;
        case SIGABRT:
            return kFatalAppExit;
        default:
            // Each of the six signals the handler installs has a case above, so this is reached
            // only by other callers.
            return kNoncontinuable;
    }
}

}  // namespace crash
}  // namespace platform
