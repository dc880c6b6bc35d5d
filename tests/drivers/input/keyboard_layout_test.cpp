// A French (AZERTY) and a German (QWERTZ) player typing into the game's edit boxes: the key and
// text events their desktops send go into SDL's queue, the real input driver hands the presses to
// the window system as the client's frame does, and the boxes hold what the keycaps showed: the
// 8-bit box in the system code page (1252 here), the wide box as UTF-16.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/client_state.h"
#include "ui/desktop.h"
#include "ui/input_pass.h"
#include "input_test_support.h"
#include "ui/edit_box.h"

namespace {

using namespace input_test;

// One press as a desktop delivers it: a modifier held around it, the key, the text it typed (none
// for a dead key, whose character comes with the next press).
struct Press {
    SDL_Scancode modifier;  // SDL_SCANCODE_UNKNOWN: none
    SDL_Scancode key;
    const char* text;
};

constexpr SDL_Scancode kNone = SDL_SCANCODE_UNKNOWN;
constexpr SDL_Scancode kShift = SDL_SCANCODE_LSHIFT;
constexpr SDL_Scancode kAltGr = SDL_SCANCODE_RALT;

struct Layout {
    const char* name;
    std::vector<Press> presses;
    std::u16string typed;  // what the player sees on the keycaps, in order
    std::string bytes;     // the same in code page 1252
};

// AZERTY: a on the Q key, & é on the digit row, Shift+1 gives 1, AltGr+E gives the euro sign, the
// circumflex is a dead key. QWERTZ: z on the Y key, ß ö on the US - and ; keys, Shift+7 gives /,
// AltGr+Q gives @.
const Layout kLayouts[] = {
    {"French AZERTY",
     {{kNone, SDL_SCANCODE_Q, "a"},
      {kNone, SDL_SCANCODE_1, "&"},
      {kNone, SDL_SCANCODE_2, "\xC3\xA9"},
      {kShift, SDL_SCANCODE_1, "1"},
      {kAltGr, SDL_SCANCODE_E, "\xE2\x82\xAC"},
      {kNone, SDL_SCANCODE_LEFTBRACKET, nullptr},
      {kNone, SDL_SCANCODE_E, "\xC3\xAA"},
      {kShift, SDL_SCANCODE_M, "?"}},
     u"a&\u00E91\u20AC\u00EA?",
     "a&\xE9" "1\x80\xEA?"},
    {"German QWERTZ",
     {{kNone, SDL_SCANCODE_Y, "z"},
      {kNone, SDL_SCANCODE_MINUS, "\xC3\x9F"},
      {kNone, SDL_SCANCODE_SEMICOLON, "\xC3\xB6"},
      {kShift, SDL_SCANCODE_7, "/"},
      {kAltGr, SDL_SCANCODE_Q, "@"},
      {kShift, SDL_SCANCODE_SEMICOLON, "\xC3\x96"},
      {kAltGr, SDL_SCANCODE_E, "\xE2\x82\xAC"}},
     u"z\u00DF\u00F6/@\u00D6\u20AC",
     "z\xDF\xF6/@\xD6\x80"},
};

Uint16 ModOf(SDL_Scancode modifier) {
    switch (modifier) {
        case SDL_SCANCODE_LSHIFT: return KMOD_LSHIFT;
        case SDL_SCANCODE_RALT: return KMOD_RALT;
        default: return KMOD_NONE;
    }
}

class KeyboardLayoutTest : public InputDriverTest {
protected:
    testing_support::ScopedEnvironment westernCodePage{"QUORIN_ANSI_CODEPAGE", "1252"};
    void SetUp() override {
        InputDriverTest::SetUp();
        ResetWindowSystem();
        Start();
    }
    void TearDown() override {
        ResetWindowSystem();
        InputDriverTest::TearDown();
    }

    static void ResetWindowSystem() {
        ui::RemoveDesktop();
        ui::SetHandled(false);
        ui::KeyHooksFor() = ui::KeyHooks();
        client::g_client.drivers = client::DriverSet();
    }

    // The active box of a fresh desktop.
    template <typename Box>
    Box* MakeBox() {
        ResetWindowSystem();
        client::g_client.drivers.input.keyScanToChar = driver.toChar;
        ui::SetDesktop(ui::Region(0, ui::kScreenWidth, 0, ui::kScreenHeight), nullptr);
        auto* box = new Box(ui::GetDesktop(), ui::Region(10, 200, 10, 30), ui::kNoMaximumLength);
        ui::Activate(box);
        return box;
    }

    void Type(const Layout& layout) {
        for (const Press& press : layout.presses) {
            const Uint16 mod = ModOf(press.modifier);
            if (press.modifier != kNone) window.Key(press.modifier, true, false, mod);
            window.Key(press.key, true, false, mod);
            if (press.text != nullptr) window.Text(press.text);
            window.Key(press.key, false, false, mod);
            if (press.modifier != kNone) window.Key(press.modifier, false);
            // One client frame: the pump, then the keyboard poll into the window system.
            Pump();
            ASSERT_EQ(driver.keyboard(&ui::KeyDownCallback, &ui::KeyUpCallback), 1);
        }
    }
};

TEST_F(KeyboardLayoutTest, TheEightBitBoxGetsTheCodePageCharactersThePlayerTyped) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        auto* box = MakeBox<ui::EditBox>();
        Type(layout);
        EXPECT_EQ(box->GetText(), layout.bytes);
    }
}

TEST_F(KeyboardLayoutTest, TheWideBoxGetsTheCharactersThePlayerTyped) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        auto* box = MakeBox<ui::WideEditBox>();
        Type(layout);
        EXPECT_EQ(box->GetText(), layout.typed);
    }
}

TEST_F(KeyboardLayoutTest, ACharacterTheCodePageCannotHoldIsNotTypedAsAStandIn) {
    auto* box = MakeBox<ui::EditBox>();
    Type(Layout{"Greek", {{kNone, SDL_SCANCODE_A, "\xCE\xB1"}, {kNone, SDL_SCANCODE_B, "b"}}, u"", ""});
    EXPECT_EQ(box->GetText(), "b");
}

}  // namespace
