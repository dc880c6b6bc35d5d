// Text for freedesktop desktop entries (the menu shortcuts and file associations the suite
// registers), escaped the way the desktop's parser reads it back.
#pragma once

#include <string>

namespace platform {

// A value: backslash, line feed, carriage return and tab become their escapes.
std::string DesktopEntryValue(const std::string& text);

// One argument of an Exec line, in double quotes, with the characters the parser treats specially
// escaped and '%' doubled so that no part of it reads as a field code. The result still goes
// through DesktopEntryValue when written.
std::string DesktopExecArgument(const std::string& argument);

}  // namespace platform
