// Text for feDrawText: a text that begins with the 16-bit marker must hold a zero unit (two zero
// bytes at an odd offset, where the units after the marker and the charset fall) inside its own
// bytes, or the driver reads past it.
#include "core/driver_text.h"

#include <gtest/gtest.h>

namespace {

// Where the driver stops reading: the end of the zero unit, or npos when there is none.
size_t DriverReadEnd(const std::string& bytes) {
    for (size_t at = 3; at + 1 < bytes.size() + 1; at += 2)  // c_str()'s zero byte counts
        if (bytes.c_str()[at] == 0 && bytes.c_str()[at + 1] == 0) return at + 2;
    return std::string::npos;
}

TEST(DriverTextTest, AMarkedTextEndsWithinItsBytesWhateverItsLength) {
    const std::string marked(1, static_cast<char>(drivers::kUtf16TextMarker));
    for (const std::string& text : {marked, marked + "a", marked + "ab", marked + "abc", marked + "abcd",
                                    marked + std::string(20, 'A'), marked + std::string(21, 'A'),
                                    marked + std::string("\x01\x00" "A\x00\x00\x00", 6)}) {
        const std::string handed = client::DriverText(text);
        const size_t end = DriverReadEnd(handed);
        ASSERT_NE(end, std::string::npos) << text.size();
        // c_str() adds one zero byte past size().
        EXPECT_LE(end, handed.size() + 1) << text.size();
        // The text itself is handed on unchanged in front.
        EXPECT_EQ(handed.compare(0, text.size(), text), 0);
    }
}

TEST(DriverTextTest, PlainTextIsHandedOnAsItIs) {
    for (const std::string text : {"", "Brannoc", "\x04" "12"}) EXPECT_EQ(client::DriverText(text), text);
}

}  // namespace
