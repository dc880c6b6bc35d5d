/*
 * Routes reports to the player: each notice and status line goes to the sink in its slot, or is
 * kept in a list when no sink is set.
 */
#include "protocol/player_reports.h"

#include "corvane/system.h"

namespace protocol {
namespace {

PlayerReportSlots slots;
std::vector<std::string> keptNotices;
std::vector<std::string> keptStatusLines;
// A peer that floods unknown channels must not grow the kept lines without end; the newest matter.
constexpr size_t kKeptReportLimit = 1024;

void Keep(std::vector<std::string>* list, const std::string& text) {
    // Once the limit is reached, the oldest line is dropped, so each list holds at most the 1024
    // newest lines.
    if (list->size() >= kKeptReportLimit) list->erase(list->begin());
    list->push_back(text);
}

}  // namespace

PlayerReportSlots& PlayerReportSlotsFor() { return slots; }

void ShowNotice(const std::string& text) {
    // Notices are logged whether or not a sink is set; status lines are not logged.
    corvane::System::Notify(("Notice: " + text + "\n").c_str());
    if (slots.showNotice != nullptr) {
        slots.showNotice(text);
        return;
    }
    Keep(&keptNotices, text);
}

void AddStatusLine(const std::string& text) {
    if (slots.addStatusLine != nullptr) {
        slots.addStatusLine(text);
        return;
    }
    Keep(&keptStatusLines, text);
}

const std::vector<std::string>& KeptNotices() { return keptNotices; }
const std::vector<std::string>& KeptStatusLines() { return keptStatusLines; }

void ClearKeptReports() {
    keptNotices.clear();
    keptStatusLines.clear();
}

}  // namespace protocol
