// The client started as a player starts it, except that loading objects.dat faults the way the
// first argument names ("access" or "divide"); the rest of the command line is the launch token.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/crash_report.h"
#include "core/data_file_loaders.h"
#include "core/startup.h"

namespace {

volatile int zero = 0;

// Writes to an address no program maps; a non-null one, so that the sanitizers of a test build let
// the store reach the processor.
bool FaultingAccess() {
    *reinterpret_cast<volatile int*>(uintptr_t{16}) = 1;
    return true;
}

__attribute__((no_sanitize("undefined"))) bool FaultingDivision() { return 100 / zero == 1; }

}  // namespace

int main(int argc, char** argv) {
    client::InstallClientCrashGuard();
    const char* mode = argc > 1 ? argv[1] : "access";
    client::SetDataFileLoader("objects.dat", std::strcmp(mode, "divide") == 0 ? FaultingDivision : FaultingAccess,
                              nullptr);
    return client::RunClient(argc > 2 ? argv[2] : "");
}
