// Text handed to the display driver's feDrawText. A text whose first byte is the 16-bit marker is
// read as a charset (two bytes) and then two bytes at a time up to a zero unit, not up to the first
// zero byte. A name, title or caption from the server can begin with that byte, and a std::string
// ends with one zero byte only, so the driver would read past it. Three more zero bytes end the text
// wherever its units fall; a text that already ends with a zero unit draws as before.
#pragma once

#include <cstdint>
#include <string>

#include "drivers/display_driver.h"

namespace client {

inline std::string DriverText(const std::string& text) {
    if (text.empty() || static_cast<uint8_t>(text[0]) != drivers::kUtf16TextMarker) return text;
    std::string padded = text;
    padded.append(3, '\0');
    return padded;
}

}  // namespace client
