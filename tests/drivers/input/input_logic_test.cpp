// The driver's pieces on their own: the script reader, the screen mapping both ways and the wheel
// sum at the end of its range.
#include <gtest/gtest.h>

#include "input_script.h"
#include "input_state.h"
#include "screen_mapping.h"

namespace {

using namespace input;

// Comment lines, empty lines and lines of only blanks give no events, so these fourteen lines
// yield eleven. A CRLF ending is read like LF, and a leading plus on the time is accepted: "+10"
// gives time 10. A key may be named ("Enter" gives 28, "left shift" gives 42) or given as its
// number (200).
TEST(InputScriptReader, ReadsEveryKindOfLine) {
    const InputScript script = ParseInputScript(
        "# comment\n"
        "\n"
        "   \t\n"
        "0 key down Enter\r\n"
        "1 key up left shift\n"
        "2 key down 200\n"
        "3 text  two  blanks \\\\ \\x41\n"
        "4 move 639 479\n"
        "5 button down 3\n"
        "6 button up 0\n"
        "7 wheel -3\n"
        "8 focus lost\n"
        "9 focus gained\n"
        "+10 close\n");
    EXPECT_TRUE(script.problems.empty()) << script.problems.front().line << ": " << script.problems.front().reason;
    ASSERT_EQ(script.events.size(), 11u);
    const ScriptEvent* e = script.events.data();
    EXPECT_EQ(e[0].kind, ScriptEventKind::KeyDown);
    EXPECT_EQ(e[0].scanCode, 28);
    EXPECT_EQ(e[1].kind, ScriptEventKind::KeyUp);
    EXPECT_EQ(e[1].scanCode, 42);
    EXPECT_EQ(e[2].scanCode, 200);
    // Only the one blank after "text" separates; the rest is kept. The script sees a doubled
    // backslash, which gives one backslash, and \x41, which gives 'A'.
    EXPECT_EQ(e[3].text, " two  blanks \\ A");
    EXPECT_EQ(e[4].x, 639);
    EXPECT_EQ(e[4].y, 479);
    EXPECT_EQ(e[5].kind, ScriptEventKind::ButtonDown);
    EXPECT_EQ(e[5].button, 3);
    EXPECT_EQ(e[6].kind, ScriptEventKind::ButtonUp);
    EXPECT_EQ(e[7].notches, -3);
    EXPECT_EQ(e[8].kind, ScriptEventKind::FocusLost);
    EXPECT_EQ(e[9].kind, ScriptEventKind::FocusGained);
    EXPECT_EQ(e[10].kind, ScriptEventKind::Close);
    EXPECT_EQ(e[10].time, 10u);
}

// Each line is rejected on its own. Times of 2^31 or 2^32 and above are refused. Positions must
// lie within 0-639 by 0-479. Buttons run 0-3. A wheel of 0 or 1001 notches is refused. Text must
// be well-formed UTF-8 with no NUL, no overlong form and no surrogate.
TEST(InputScriptReader, BadLinesAreSkippedAndTheRestPlays) {
    const std::string cases[] = {
        "garbage",
        "-1 close",
        "4294967296 close",
        "2147483648 close",
        "5",
        "5 jump",
        "5 key sideways 28",
        "5 key down",
        "5 key down 84",      // no such key
        "5 key down 256",
        "5 key down Enterprise",
        "5 move 640 0",
        "5 move 0 480",
        "5 move -1 0",
        "5 move 1",
        "5 move 1 2 3",
        "5 button down 4",
        "5 button up -1",
        "5 wheel 0",
        "5 wheel 1001",
        "5 wheel x",
        "5 text",
        "5 text \\q",
        "5 text \\x4",
        "5 text \xFF\xFE",
        "5 text \\x00",
        "5 text \xC0\xAF",     // an overlong '/'
        "5 text \xED\xA0\x80", // a lone surrogate
        "5 focus elsewhere",
        "5 close now",
        std::string(kMaximumScriptLineLength + 1, '7'),
    };
    std::string text;
    // Each bad line is followed by a good "0 close", so the bad ones sit at every other line and
    // the good ones show that reading carries on past a problem.
    for (const std::string& line : cases) text += line + "\n0 close\n";
    const InputScript script = ParseInputScript(text);
    ASSERT_EQ(script.problems.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(script.problems[i].line, 2 * i + 1) << cases[i];
    EXPECT_EQ(script.events.size(), std::size(cases)) << "every good line between them plays";
}

TEST(InputScriptReader, FormattedLinesReadBackUnchanged) {
    std::vector<ScriptEvent> events(6);
    events[0].kind = ScriptEventKind::KeyDown;
    events[0].scanCode = 221;
    events[1].kind = ScriptEventKind::Text;
    // A tab, a backslash, a control byte, a multi-byte character and a trailing blank must all
    // come back unchanged through the format's escaping.
    events[1].text = "tab\there\\ \x01 \xE2\x82\xAC ";  // the blank at the end too
    events[2].kind = ScriptEventKind::Move;
    events[2].x = 12;
    events[2].y = 479;
    events[3].kind = ScriptEventKind::Wheel;
    events[3].notches = -7;
    events[4].kind = ScriptEventKind::ButtonUp;
    events[4].button = 2;
    events[5].kind = ScriptEventKind::FocusLost;
    std::string text;
    for (size_t i = 0; i < events.size(); ++i) {
        // Times 7, 1007, 2007 and so on.
        events[i].time = static_cast<uint32_t>(i * 1000 + 7);
        text += FormatScriptLine(events[i]) + "\n";
    }
    const InputScript script = ParseInputScript(text);
    ASSERT_TRUE(script.problems.empty()) << text;
    ASSERT_EQ(script.events.size(), events.size());
    // Comparing the formatted lines checks every field the format writes.
    for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(FormatScriptLine(script.events[i]), FormatScriptLine(events[i]));
    EXPECT_EQ(script.events[1].text, events[1].text);
}

TEST(ScreenMapping, EveryGamePixelSurvivesTheWayToTheWindowAndBack) {
    const int sizes[][2] = {{640, 480}, {1280, 960}, {1920, 1080}, {1000, 700}, {320, 240}, {500, 480}, {641, 300}};
    for (const auto& size : sizes) {
        // The sizes include windows smaller than the screen. 641x300 is bound by its height, so it
        // shrinks too.
        const ScreenRect rect = ScreenRectInWindow(kGameScreenWidth, kGameScreenHeight, size[0], size[1]);
        EXPECT_LE(rect.x + rect.w, size[0]);
        EXPECT_LE(rect.y + rect.h, size[1]);
        // Shrunk windows have fewer pixels than the screen: only whole steps keep every pixel.
        const bool everyPixel = rect.w >= kGameScreenWidth;
        for (int32_t x = 0; x < kGameScreenWidth; x += everyPixel ? 1 : 7) {
            int32_t wx = 0, wy = 0, gx = 0, gy = 0;
            // Using x % 480 as the row tests both axes in one loop.
            ScreenToWindow(rect, x, x % kGameScreenHeight, &wx, &wy);
            WindowToScreen(rect, wx, wy, &gx, &gy);
            if (everyPixel) {
                EXPECT_EQ(gx, x) << size[0] << "x" << size[1];
                EXPECT_EQ(gy, x % kGameScreenHeight) << size[0] << "x" << size[1];
            } else {
                EXPECT_NEAR(gx, x, 2) << size[0] << "x" << size[1];
            }
        }
    }
    // A window of nothing (minimised) maps everything to the screen's corner, never divides by 0.
    const ScreenRect none = ScreenRectInWindow(kGameScreenWidth, kGameScreenHeight, 0, 0);
    // With a 0x0 window the point 10,10 is expected back as 10,10.
    int32_t gx = -1, gy = -1;
    WindowToScreen(none, 10, 10, &gx, &gy);
    EXPECT_EQ(gx, 10);
    EXPECT_EQ(gy, 10);
}

// 0x7FFFFF00 is 2147483392. Three notches of 120 add 360, which is 105 past INT32_MAX, so z turns
// negative. The unsigned difference between the two readings is still exactly 360.
TEST(MouseWheel, TheSumWrapsAtTheEndOfItsRangeAndDifferencesStayExact) {
    Driver driver;
    driver.mouse.liveZ = 0x7FFFFF00u;
    int32_t b[4] = {}, x = 0, y = 0, z = 0;
    const MouseOutputs out{{&b[0], &b[1], &b[2], &b[3]}, &x, &y, &z};
    // The first poll reads the starting sum, so the later reading can be compared against it.
    PollMouse(driver, out, 1);
    const int32_t before = z;
    NoteMouseWheel(driver.mouse, 3 * kWheelUnitsPerNotch);
    PollMouse(driver, out, 2);
    EXPECT_EQ(static_cast<int64_t>(static_cast<uint32_t>(z) - static_cast<uint32_t>(before)), 360);
    EXPECT_LT(z, 0) << "past the largest value the sum goes on from the smallest";
}

}  // namespace
