// The two places where the game connection reports to the player: the notice window and the status
// lines. The window system and the chat area draw them; until they set their slots, every report is
// kept here in order (and written to the diagnostics log), so nothing the player should have seen is
// lost and tests can read what would have shown.
#pragma once

#include <string>
#include <vector>

#include "protocol/upward_slots.h"

namespace protocol {

// The sinks are PlayerReportSlots in upward_slots.h.

// Shows a notice (or keeps it until the notice window exists).
void ShowNotice(const std::string& text);
// Adds a status line (or keeps it until the status lines exist).
void AddStatusLine(const std::string& text);

// What was reported while no sink was set, oldest first.
const std::vector<std::string>& KeptNotices();
const std::vector<std::string>& KeptStatusLines();
void ClearKeptReports();

}  // namespace protocol
