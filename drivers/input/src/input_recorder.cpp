// Writes an input script of a real session: every event of the game window as the driver sees it,
// stamped with the driver's clock, so playing the file gives the driver the same events at the
// same polls.
#include <cstdlib>

#include "input_state.h"
#include "platform/paths.h"

namespace input {
namespace {

constexpr char kHeader[] = "# Quorin input script, recorded by Q_Input\n";

}  // namespace

void StartRecorder(Driver& driver) {
    StopRecorder(driver);
    const char* path = std::getenv(kRecordVariable);
    if (path == nullptr || *path == '\0') return;
    driver.recorder.file = std::fopen(platform::NativePath(path).c_str(), "wb");
    if (driver.recorder.file == nullptr) {
        std::fprintf(stderr, "Q_Input: cannot record input into %s\n", path);
        return;
    }
    std::fputs(kHeader, driver.recorder.file);
}

void StopRecorder(Driver& driver) {
    if (driver.recorder.file != nullptr) std::fclose(driver.recorder.file);
    driver.recorder = Recorder{};
}

void Record(Driver& driver, const ScriptEvent& event) {
    Recorder& recorder = driver.recorder;
    if (recorder.file == nullptr) return;
    if (event.kind == ScriptEventKind::Move) {
        // Motion within one game pixel changes nothing the client sees.
        if (event.x == recorder.lastX && event.y == recorder.lastY) return;
        recorder.lastX = event.x;
        recorder.lastY = event.y;
    }
    std::fputs(FormatScriptLine(event).c_str(), recorder.file);
    std::fputc('\n', recorder.file);
}

void FlushRecorder(Driver& driver) {
    if (driver.recorder.file != nullptr) std::fflush(driver.recorder.file);
}

}  // namespace input
