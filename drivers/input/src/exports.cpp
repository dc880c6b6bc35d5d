// Q_Input's export table: every entry under its exact decorated name.
#include "input_entries.h"
#include "platform/exports.h"

namespace {

// Address turns an entry function into the untyped address the table stores, and the explicit
// template argument checks each entry against its declared pointer type, so a function whose
// signature drifts from its table type fails to compile.
template <typename Function>
void* Address(Function function) {
    // The cast changes only the type, so a caller must cast the address back to that same function
    // type before calling it.
    return reinterpret_cast<void*>(function);
}

}  // namespace

// Each row pairs a name with the function behind it; the last row exports SetClock, through which
// a caller can replace the millisecond timer that Now() reads for event times.
QUORIN_EXPORT_TABLE({drivers::kInfxGetDriverType.name, Address<drivers::InfxGetDriverTypeFn>(&input::GetDriverType)},
                    {drivers::kInfxGetDriverName.name, Address<drivers::InfxGetDriverNameFn>(&input::GetDriverName)},
                    {drivers::kRunSetupProgram.name, Address<drivers::RunSetupProgramFn>(&input::RunSetupProgram)},
                    {drivers::kInitInputEngine.name, Address<drivers::InitInputEngineFn>(&input::InitInputEngine)},
                    {drivers::kUnloadInputEngine.name, Address<drivers::UnloadInputEngineFn>(&input::UnloadInputEngine)},
                    {drivers::kQueryInputEngineHDD.name, Address<drivers::QueryInputEngineHDDFn>(&input::QueryVersion)},
                    {drivers::kQueryInputEngineKeyboardEx.name,
                     Address<drivers::QueryInputEngineKeyboardExFn>(&input::QueryKeyboardEx)},
                    {drivers::kQueryInputEngineKeyboard.name,
                     Address<drivers::QueryInputEngineKeyboardFn>(&input::QueryKeyboard)},
                    {drivers::kKeyScanToChar.name, Address<drivers::KeyScanToCharFn>(&input::KeyScanToChar)},
                    {drivers::kQueryInputEngineMouse.name, Address<drivers::QueryInputEngineMouseFn>(&input::QueryMouse)},
                    {drivers::kQueryInputEngineMousePeek.name,
                     Address<drivers::QueryInputEngineMousePeekFn>(&input::QueryMousePeek)},
                    {input::kSetClockEntryName, Address<input::SetClockFn>(&input::SetClock)})
