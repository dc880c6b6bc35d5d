// The scripted answers of headless mode: QUORIN_ANSWERS, a comma-separated list read once and taken in
// order by every box and dialog of the process.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The next answer, trimmed of blanks; nullopt once the list is used up. An empty entry ("OK,,Yes")
// is returned as an empty string and stands for "take the default".
std::optional<std::string> TakeHeadlessAnswer();

// Forgets the list and how far it was used; the next TakeHeadlessAnswer reads QUORIN_ANSWERS again.
// For tests, which run many scripted cases in one process.
void ResetHeadlessAnswers();

}  // namespace platform
