// What every engine driver has in common: the kinds, the display names of our own drivers, the
// identification entries, the driver text callback, and the records that describe an entry.
//
// An entry keeps its decorated export name letter for letter ("_InitGraphicsEngine@20", "@Blit@40"),
// because the name is what binds it: any library that lists the names of a kind can take a driver's
// place. The number after the last '@' is the byte size of the arguments in the original 32-bit
// convention, where every argument took one 4-byte slot; each function type below therefore has
// exactly N / 4 parameters. Arguments are natural C types: a plain 32-bit value is int32_t or
// uint32_t, a float is float, handles and pointers are native pointers. An argument that carries a
// float on some calls and an integer on others stays int32_t and carries the float's bit pattern
// (PackFloatBits), because on x86-64 floats and integers travel in different registers.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace drivers {

// ---------------------------------------------------------------------------------------------------
// Kinds, as _infxGetDriverType@0 returns them.

enum DriverKind : int32_t {
    kKindCommunications = 0,
    kKindInput = 1,
    kKindDisplay = 2,
    kKindAudio = 3,
    kKindParentalControls = 4,
};

// Number of kinds; a kind code at or above it is unknown.
inline constexpr int32_t kDriverKindCount = 5;

// What tools show for a kind code.
constexpr const char* DriverKindName(int32_t kind) {
    switch (kind) {
        case kKindCommunications: return "communications";
        case kKindInput: return "input";
        case kKindDisplay: return "display";
        case kKindAudio: return "audio";
        case kKindParentalControls: return "parental controls";
        default: return "unknown kind";
    }
}

// Display names our drivers return from _infxGetDriverName@0. Players see them in driver lists and
// settings tools, so they stay as players know them.
inline constexpr char kTcpIpDriverName[] = "TCP/IP";                  // Q_socks2, communications
inline constexpr char kDirectPlayDriverName[] = "DirectPlay 8";       // Q_dplay8, communications
inline constexpr char kInputDriverName[] = "DirectInput";             // Q_Input
inline constexpr char kDisplayDriverName[] = "Video Interface (2.0)";  // Q_DDraw2
inline constexpr char kDirectAudioDriverName[] = "DirectAudio";       // Q_ds3d2, positional audio
inline constexpr char kWaveOutDriverName[] = "WaveOut";               // q_wavout, simple audio
inline constexpr char kParentalDriverName[] = "Parental Controls";    // Q_censor

// ---------------------------------------------------------------------------------------------------
// Describing entries.

// Parameter count of a function pointer type; with the decorated name's byte count it catches a
// wrongly transcribed signature (N == 4 * ArgumentCount).
template <typename Function>
struct ArgumentCountOf;
template <typename Result, typename... Arguments>
struct ArgumentCountOf<Result (*)(Arguments...)> {
    static constexpr std::size_t value = sizeof...(Arguments);
};
template <typename Result, typename... Arguments>
struct ArgumentCountOf<Result (*)(Arguments...) noexcept> {
    static constexpr std::size_t value = sizeof...(Arguments);
};
template <typename Function>
inline constexpr std::size_t kArgumentCount = ArgumentCountOf<Function>::value;

// An export name tied to its function type, so that binding by name yields the right type
// (see export_binding.h) and no caller can pair a name with another entry's signature.
template <typename Function>
struct DriverExport {
    using FunctionType = Function;
    const char* name;
};

// How the client uses a bound entry; decides whether a library that lacks it is still a driver of
// the kind.
enum class EntryUse : uint8_t {
    kTested,        // the client tests the slot before each call and skips the call when it is empty
    kRequired,      // called without a test: a driver of the kind must export it
    kPartlyTested,  // some callers test the slot and some do not (each row says which); a library
                    // may lack it, so every call must test the slot first
    kNeverCalled,   // bound so the slot exists, never called during a run
    kNotBound,      // not bound during a run; tools that list or configure drivers call it
};

// True when a library that lacks the entry is not a driver of the kind.
constexpr bool IsRequired(EntryUse use) { return use == EntryUse::kRequired; }

// One row of a kind's table.
struct DriverEntry {
    const char* name;         // exact export name
    EntryUse use;             // how the client uses it
    uint8_t argumentCount;    // parameters of its function type
};

template <typename Function>
constexpr DriverEntry Entry(DriverExport<Function> entry, EntryUse use) {
    return DriverEntry{entry.name, use, static_cast<uint8_t>(kArgumentCount<Function>)};
}

// ---------------------------------------------------------------------------------------------------
// Floats in integer slots.

// The bit pattern of a float, for an int32_t argument that carries a float on some calls (the zoom
// of _Eliminate@8, the wave phase of @Blit@40).
constexpr int32_t PackFloatBits(float value) { return std::bit_cast<int32_t>(value); }
constexpr float UnpackFloatBits(int32_t bits) { return std::bit_cast<float>(bits); }

// ---------------------------------------------------------------------------------------------------
// Common entries of every driver.

// The driver text callback: shows a zero-terminated text in the client's status lines. The text is
// the driver's and only valid during the call.
using DriverTextCallback = void (*)(const char* text);

// "_infxGetDriverType@0": the kind code (DriverKind).
using InfxGetDriverTypeFn = int32_t (*)();
// "_infxGetDriverName@0": zero-terminated display name, valid while the library is loaded.
using InfxGetDriverNameFn = const char* (*)();
// "_RunSetupProgram@0": shows the driver's modal settings dialog; 1 after OK, 0 after Cancel.
using RunSetupProgramFn = int32_t (*)();
// "_chat@4" (and the display library's undecorated "chat"): hands the driver the text callback.
using ChatFn = void (*)(DriverTextCallback callback);

inline constexpr DriverExport<InfxGetDriverTypeFn> kInfxGetDriverType{"_infxGetDriverType@0"};
inline constexpr DriverExport<InfxGetDriverNameFn> kInfxGetDriverName{"_infxGetDriverName@0"};
inline constexpr DriverExport<RunSetupProgramFn> kRunSetupProgram{"_RunSetupProgram@0"};
inline constexpr DriverExport<ChatFn> kChat{"_chat@4"};

// Common entries. The client calls _chat@4 once right after loading, when present; the others
// identify and configure a library for tools.
inline constexpr DriverEntry kCommonEntries[] = {
    Entry(kInfxGetDriverType, EntryUse::kNotBound),
    Entry(kInfxGetDriverName, EntryUse::kNotBound),
    Entry(kRunSetupProgram, EntryUse::kNotBound),
    Entry(kChat, EntryUse::kTested),
};

}  // namespace drivers
