// The program's pump while a box or dialog waits (see platform/dialog.h).
#include <atomic>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/dialog.h"

namespace platform {
namespace {

constexpr uint32_t kPumpEveryMs = 20;
constexpr long kLongestHoldMs = 10 * 60 * 1000;

std::atomic<ModalPump> modalPump{nullptr};
bool pumping = false;  // boxes belong to the thread that runs the program's windows

}  // namespace

void SetModalPump(ModalPump pump) { modalPump.store(pump); }

void RunModalPump() {
    const ModalPump pump = modalPump.load();
    if (pump == nullptr || pumping) return;
    pumping = true;
    pump();
    pumping = false;
}

void HoldHeadlessAnswer() {
    const char* text = std::getenv("QUORIN_ANSWER_DELAY_MS");
    if (text == nullptr || *text == '\0') return;
    char* end = nullptr;
    const long holdMs = std::strtol(text, &end, 10);
    if (*end != '\0' || holdMs <= 0) return;
    const uint32_t start = MillisecondTimer();
    const auto wanted = static_cast<uint32_t>(holdMs > kLongestHoldMs ? kLongestHoldMs : holdMs);
    while (MillisecondTimer() - start < wanted) {
        RunModalPump();
        SleepFor(kPumpEveryMs, false);
    }
}

}  // namespace platform
