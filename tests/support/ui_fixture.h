// Shared by the window system's tests: recording stand-ins for the display, input and comm entries
// the interface calls, put straight into the client's driver slots, and a fixture that starts every
// test from a fresh window system.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/client_state.h"
#include "ui/desktop.h"
#include "ui/drag_and_drop.h"
#include "ui/input_pass.h"
#include "game/status_lines.h"
#include "ui/window.h"
#include "protocol/player_reports.h"

namespace interface_test {

// Text measures as kCharWidth per character and kLineHeight per line, wrapped at word boundaries
// in the box's width; simple enough for the tests to predict.
inline constexpr int32_t kCharWidth = 6;
inline constexpr int32_t kLineHeight = 13;

struct Call {
    std::string entry;
    std::vector<int64_t> values;
    std::string text;
};

inline std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
}

// Returns copies of the calls made to one entry, in the order they were made; the result is empty
// when the entry was never called.
inline std::vector<Call> CallsOf(const std::string& entry) {
    std::vector<Call> found;
    for (const Call& call : Calls())
        if (call.entry == entry) found.push_back(call);
    return found;
}

// Counts the lines a text takes in a box `width` pixels wide; a negative length means the text
// runs to its terminating zero. Each newline starts a line and resets the column, and empty text
// still counts as one line. Example: width 30 gives 5 characters per line, so "abcdefg" with wrap
// on takes 2 lines.
template <typename CharT>
int32_t WrappedLines(const CharT* text, int32_t length, int32_t width, bool wrap) {
    if (length < 0) {
        length = 0;
        while (text[length] != 0) ++length;
    }
    // A box narrower than one character still holds one character per line, so the count never
    // divides by zero or loops without progress.
    const int32_t perLine = std::max(1, width / kCharWidth);
    int32_t lines = 1, column = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] == '\n') {
            ++lines;
            column = 0;
            continue;
        }
        // The break is checked before a character is placed, so a full line breaks only when
        // another character follows it: "abcde" in width 30 stays on one line.
        if (wrap && column == perLine) {
            ++lines;
            column = 0;
        }
        ++column;
    }
    return lines;
}

// Records all ten arguments; returns 0.
inline int32_t Blit(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t bank, int32_t picture,
                    int32_t mode, int32_t extra) {
    Calls().push_back({"Blit", {x, y, w, h, sx, sy, bank, picture, mode, extra}, ""});
    return 0;
}

inline int32_t FilledBox(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    Calls().push_back({"FilledBox", {x, y, w, h, colour}, ""});
    return 1;
}

inline int32_t TextBatch(int32_t l, int32_t r, int32_t t, int32_t b, int32_t slot, int32_t open) {
    Calls().push_back({"TextBatch", {l, r, t, b, slot, open}, ""});
    return 1;
}

// With `measure` set, nothing is recorded: *b becomes *t plus one line height per wrapped line,
// and that bottom is returned. Example: t 10, box width 30, "abcdefg", wrap on gives 10 + 13 * 2 =
// 36. Otherwise the box and text are recorded and one line height is returned.
inline int32_t TextBlitter(const char* text, int32_t length, int32_t* l, int32_t* r, int32_t* t, int32_t* b,
                           int32_t valign, int32_t halign, uint32_t colour, int32_t wrap, int32_t measure) {
    const std::string s = length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length));
    if (measure != 0) {
        *b = *t + kLineHeight * WrappedLines(text, length, *r - *l, wrap != 0);
        return *b;
    }
    Calls().push_back({"TextBlitter", {*l, *r, *t, *b, valign, halign, colour, wrap}, s});
    return kLineHeight;
}

// Measures without wrapping whatever the wrap argument says. When drawing, it copies exactly
// `length` characters and turns each one above 127 into '?', so a negative length records empty
// text.
inline int32_t TextBlitterU(const char16_t* text, int32_t length, int32_t* l, int32_t* r, int32_t* t, int32_t* b,
                            int32_t valign, int32_t halign, uint32_t colour, int32_t, int32_t measure) {
    if (measure != 0) {
        *b = *t + kLineHeight * WrappedLines(text, length, *r - *l, false);
        return 0;
    }
    std::string narrow;
    for (int32_t i = 0; i < length; ++i) narrow += text[i] < 128 ? static_cast<char>(text[i]) : '?';
    Calls().push_back({"TextBlitterU", {*l, *r, *t, *b, valign, halign, colour}, narrow});
    return 0;
}

inline int32_t FeDrawText(const char* text, int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot, int32_t ha,
                          int32_t va, int32_t wrap, int32_t colour) {
    Calls().push_back({"feDrawText", {x, y, w, h, slot, ha, va, wrap, colour}, text});
    return 1;
}

// The fake mouse the interface polls.
struct FakeMouse {
    // Tests set these fields directly; PollMouse reports them, and the third and fourth buttons
    // always read 0.
    int32_t left = 0, right = 0, x = 0, y = 0, z = 0;
};
inline FakeMouse& Mouse() {
    static FakeMouse mouse;
    return mouse;
}
inline void PollMouse(int32_t* b0, int32_t* b1, int32_t* b2, int32_t* b3, int32_t* x, int32_t* y, int32_t* z) {
    *b0 = Mouse().left;
    *b1 = Mouse().right;
    *b2 = 0;
    *b3 = 0;
    *x = Mouse().x;
    *y = Mouse().y;
    *z = Mouse().z;
}

// Letters and digits by their set-1 scan codes, as a US layout gives them.
inline int32_t ScanToChar(int32_t scan) {
    static const char* const row1 = "1234567890";  // scan 2-11
    static const char* const row2 = "qwertyuiop";  // 16-25
    static const char* const row3 = "asdfghjkl";   // 30-38
    static const char* const row4 = "zxcvbnm";     // 44-50
    if (scan >= 2 && scan <= 11) return row1[scan - 2];
    if (scan >= 16 && scan <= 25) return row2[scan - 16];
    if (scan >= 30 && scan <= 38) return row3[scan - 30];
    if (scan >= 44 && scan <= 50) return row4[scan - 44];
    if (scan == 57) return ' ';
    // Enter, Backspace and Escape give their ASCII control codes; any other scan code gives 0.
    if (scan == 28) return 13;
    if (scan == 14) return 8;
    if (scan == 1) return 27;
    return 0;
}

// Every CommSend call is kept as its own byte vector, in the order sent.
inline std::vector<std::vector<uint8_t>>& SentPackets() {
    static std::vector<std::vector<uint8_t>> packets;
    return packets;
}
inline int32_t CommSend(uint32_t count, const uint8_t* bytes) {
    SentPackets().emplace_back(bytes, bytes + count);
    return 1;
}

class InterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        auto& display = client::g_client.drivers.display;
        display.blit = &Blit;
        display.filledBox = &FilledBox;
        display.textBatch = &TextBatch;
        display.textBlitter = &TextBlitter;
        display.textBlitterU = &TextBlitterU;
        display.feDrawText = &FeDrawText;
        client::g_client.drivers.input.mouse = &PollMouse;
        client::g_client.drivers.input.keyScanToChar = &ScanToChar;
        client::g_client.drivers.comm.send = &CommSend;
    }
    void TearDown() override { Reset(); }

    // Runs both before and after each test, so neither the window system's global state nor the
    // fakes' logs carry over from one test to the next.
    static void Reset() {
        ui::RemoveDesktop();
        ui::SetInputMethodSwitch(nullptr);
        ui::UpdateInputMethod();  // off, with no window to want it
        ui::ReleaseDrag();
        ui::ResetMouse();
        ui::SetHandled(false);
        ui::SetLastButtons(0);
        ui::ClearStatusLines();
        ui::KeyHooksFor() = ui::KeyHooks();
        ui::SetPointerPicture(ui::PointerPicture());
        protocol::PlayerReportSlotsFor() = protocol::PlayerReportSlots();
        protocol::ClearKeptReports();
        client::g_client.drivers = client::DriverSet();
        client::g_client.eyeCandy = client::EyeCandySettings();
        Calls().clear();
        Mouse() = FakeMouse();
        SentPackets().clear();
    }

    // A plain desktop over the screen, laid out.
    ui::Window* MakeDesktop() {
        ui::SetDesktop(ui::Region(0, ui::kScreenWidth, 0, ui::kScreenHeight), nullptr);
        return ui::GetDesktop();
    }

    // Fields left at their defaults are zero; returns whatever Dispatch returns for the event.
    static bool Send(int32_t code, int32_t x = 0, int32_t y = 0, int32_t detail = 0, int32_t rightHeld = 0) {
        ui::WindowEvent event;
        event.code = code;
        event.x = x;
        event.y = y;
        event.detail = detail;
        event.rightHeld = rightHeld;
        return ui::Dispatch(event);
    }

    // A press and release of the left (or right) button at a point.
    static void Click(int32_t x, int32_t y, int32_t button = ui::kLeftButton) {
        // The button is passed as the event's detail, and the release goes to the same point as
        // the press.
        Send(ui::kMouseDown, x, y, button);
        Send(ui::kMouseUp, x, y, button);
    }

    // Types a key through the desktop as the input driver's callbacks would.
    static void Key(int32_t scan) {
        // Goes through the key-offer path with a scan code, whereas Type below dispatches
        // ready-made character events.
        ui::OfferKeyDown(scan);
        ui::OfferKeyUp(scan);
    }
    static void Type(const std::string& characters) {
        for (char c : characters) {
            ui::WindowEvent event;
            event.code = ui::kKeyChar;
            // The cast through unsigned char keeps bytes above 127 positive when they are stored
            // in the event's x.
            event.x = static_cast<unsigned char>(c);
            ui::Dispatch(event);
        }
    }
};

}  // namespace interface_test
