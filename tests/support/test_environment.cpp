// Linked into every test program: the environment the tests expect, set before main() so that it
// holds whether the program runs under CTest or by hand. Values already set by the caller win.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("QUORIN_HEADLESS", "1", 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("QUORIN_GAME_DIR", QUORIN_TEST_GAME_DIR, 0);
        setenv("QUORIN_SOURCE_DIR", QUORIN_TEST_SOURCE_DIR, 0);
    }
};

const TestEnvironment environment;

}  // namespace

// Sanitizers read their options before any constructor runs, so theirs are given here; the runtime
// finds them only when the program exports them, and the build hides symbols by default.
// Allocations the system libraries keep for the life of the process are not leaks of ours.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libSDL2\nleak:libdbus\nleak:libQt6\nleak:libX11\nleak:libxkbcommon\n";
}

// The system's Qt is not built for ThreadSanitizer: what its own thread pool does (drawing images in
// pieces) is synchronised in code the checker cannot see, so what Qt itself calls is not checked.
// Our code stays checked; where it hands work to Qt's queue it shows the order itself.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so.6\ncalled_from_lib:libQt6Gui.so.6\ncalled_from_lib:libQt6Widgets.so.6\n";
}

extern "C" __attribute__((visibility("default"))) const char* __ubsan_default_options() { return "print_stacktrace=1"; }
