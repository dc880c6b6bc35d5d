// Text entry: editing keys and whether they reach the game, key repeat, the character rules and
// limits of every kind of field, Enter and Tab, the caret and password display, multi-line growth.
#include "ui/edit_box.h"
#include "ui_fixture.h"

namespace {

using interface_test::CallsOf;
using interface_test::InterfaceTest;
using ui::Region;

class EditBoxTest : public InterfaceTest {
protected:
    // A box on the active chain of a fresh desktop.
    template <typename Box = ui::EditBox>
    Box* MakeBox(int32_t maximum = ui::kNoMaximumLength) {
        // Every call makes a fresh desktop, so each loop case gets a new box with no text, caret
        // or held key left over.
        ui::Window* root = MakeDesktop();
        auto* box = new Box(root, Region(10, 70, 10, 30), maximum);
        // Keys go only to the active chain, hence Activate before the layout.
        ui::Activate(box);
        ui::LayoutAll();
        return box;
    }
    // Returns whether the key was handled, which decides whether it also reaches the game.
    static bool KeyDown(int32_t scan) { return Send(ui::kKeyDown, scan); }
    static void KeyUp(int32_t scan) { Send(ui::kKeyUp, scan); }
    static bool Char(int32_t character) { return Send(ui::kKeyChar, character); }
};

struct KeyCase {
    const char* what;
    std::string text;
    int32_t caret;
    int32_t scan;
    std::string expected;
    int32_t expectedCaret;
    bool handled;
};

// A key goes unhandled, and so on to the game, only when it is a backspace or shift in an empty
// box, or a key the box does not use at all. Backspace of the last character is still handled,
// because the box held text when the key came.
TEST_F(EditBoxTest, EditingKeysChangeTheTextAndReachTheGameOnlyFromAnEmptyBox) {
    const KeyCase cases[] = {
        {"backspace in an empty box", "", 0, ui::kScanBackspace, "", 0, false},
        {"backspace at the end", "abc", 3, ui::kScanBackspace, "ab", 2, true},
        {"backspace at the start", "abc", 0, ui::kScanBackspace, "abc", 0, true},
        {"delete in the middle", "abc", 1, ui::kScanDelete, "ac", 1, true},
        {"extended delete", "abc", 0, ui::kScanDeleteExtended, "bc", 0, true},
        {"delete at the end", "abc", 3, ui::kScanDelete, "abc", 3, true},
        {"left at the start", "abc", 0, ui::kScanLeft, "abc", 0, true},
        {"left", "abc", 2, ui::kScanLeft, "abc", 1, true},
        {"right at the end", "abc", 3, ui::kScanRight, "abc", 3, true},
        {"shift is taken quietly", "abc", 1, ui::kScanLeftShift, "abc", 1, true},
        {"shift in an empty box", "", 0, ui::kScanRightShift, "", 0, false},
        {"another key is not taken", "abc", 1, 59, "abc", 1, false},
        {"backspace of the last character", "a", 1, ui::kScanBackspace, "", 0, true},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        ui::EditBox* box = MakeBox();
        box->SetText(c.text);
        // The caret is set directly, just before the key, to pick the position under test.
        box->caret = c.caret;
        EXPECT_EQ(KeyDown(c.scan), c.handled);
        EXPECT_EQ(box->GetText(), c.expected);
        EXPECT_EQ(box->Caret(), c.expectedCaret);
        // Releasing the key leaves no repeat running into the next case.
        KeyUp(c.scan);
    }
}

TEST_F(EditBoxTest, KeysReachOnlyABoxOnTheActiveChain) {
    ui::Window* root = MakeDesktop();
    auto* first = new ui::EditBox(root, Region(0, 50, 0, 20));
    auto* second = new ui::EditBox(root, Region(0, 50, 30, 50));
    first->SetText("one");
    second->SetText("two");
    ui::Activate(second);
    ui::LayoutAll();
    KeyDown(ui::kScanBackspace);
    EXPECT_EQ(first->GetText(), "one");
    EXPECT_EQ(second->GetText(), "tw");
    // (10, 10) lies inside the first box, which then takes the next backspace.
    Send(ui::kMouseDown, 10, 10, 1);  // a press activates the box under it
    ui::LayoutAll();
    KeyDown(ui::kScanBackspace);
    EXPECT_EQ(first->GetText(), "on");
}

TEST_F(EditBoxTest, AHeldKeyActsAtOnceThenAfterAboutAQuarterSecondThenTwelveTimesASecond) {
    ui::EditBox* box = MakeBox();
    box->SetText(std::string(40, 'x'));
    box->caret = 0;
    KeyDown(ui::kScanRight);
    EXPECT_EQ(box->Caret(), 1);
    float elapsed = 0.0f;
    // Steps of 10 milliseconds until within 5 milliseconds of the target. The half-step margin
    // keeps rounding in the float sum from adding or dropping a tick.
    auto runUntil = [&](float seconds) {
        while (elapsed + 0.005f < seconds) {
            ui::TickAll(0.01f);
            elapsed += 0.01f;
        }
    };
    runUntil(0.25f);
    EXPECT_EQ(box->Caret(), 1);
    runUntil(0.30f);
    EXPECT_EQ(box->Caret(), 2);
    runUntil(1.0f);
    // The first repeat comes at about 0.25 seconds, and about 0.7 seconds at twelve a second adds
    // roughly eight steps, so the caret lands between 9 and 11.
    EXPECT_GE(box->Caret(), 9);
    EXPECT_LE(box->Caret(), 11);
    KeyUp(ui::kScanRight);
    const int32_t stopped = box->Caret();
    runUntil(2.0f);
    // Once the key is up, further ticks move the caret no more.
    EXPECT_EQ(box->Caret(), stopped);

    box->SetText("abc");
    box->caret = 0;
    KeyDown(ui::kScanRight);
    runUntil(4.0f);
    EXPECT_EQ(box->Caret(), 3) << "the repeat stops at the end of the text";
    KeyUp(ui::kScanRight);
    KeyDown(ui::kScanBackspace);
    runUntil(6.0f);
    // A held backspace keeps deleting until the text is gone.
    EXPECT_EQ(box->GetText(), "");
}

// A field that refuses '/' as its first character.
class NoSlashFirst : public ui::EditBox {
public:
    using EditBox::EditBox;
    bool AcceptFirstChar(int32_t c) override { return c != '/'; }
};

struct CharCase {
    const char* what;
    int32_t maximum;
    uint8_t numericMode;
    bool allowPoint;
    std::string typed;
    std::string expected;
};

TEST_F(EditBoxTest, CharactersFollowTheNumericAndFirstCharacterRulesAndStopAtTheLimit) {
    // A limit of zero takes nothing. Digit mode drops anything but digits and lets one point
    // through only when allowPoint is set, while mode 2 refuses the point even then. Control
    // characters, including backspace and delete sent as characters, are dropped, while 8-bit
    // characters are kept. The slash rule applies to the first character only.
    const CharCase cases[] = {
        {"plain", ui::kNoMaximumLength, ui::kNumericNone, false, "Hi there", "Hi there"},
        {"limit", 5, ui::kNumericNone, false, "abcdefg", "abcde"},
        {"limit of one", 1, ui::kNumericNone, false, "xy", "x"},
        {"limit of zero", 0, ui::kNumericNone, false, "xy", ""},
        {"digits", ui::kNoMaximumLength, ui::kNumericDigits, false, "3.5a7", "357"},
        {"digits with a point", ui::kNoMaximumLength, ui::kNumericDigits, true, "3.5", "3.5"},
        {"a second point", ui::kNoMaximumLength, ui::kNumericDigits, true, "3.5.1", "3.51"},
        {"point refused in another numeric mode", ui::kNoMaximumLength, 2, true, "3.5", "35"},
        {"digits at the limit", 3, ui::kNumericDigits, false, "123456", "123"},
        {"first character refused", ui::kNoMaximumLength, ui::kNumericNone, false, "/ab", "ab"},
        {"the same character later", ui::kNoMaximumLength, ui::kNumericNone, false, "a/b", "a/b"},
        {"control characters are no text", ui::kNoMaximumLength, ui::kNumericNone, false, "a\x1b\x01" "b", "ab"},
        {"backspace and delete characters", ui::kNoMaximumLength, ui::kNumericNone, false, "a\x08\x7f" "b", "ab"},
        {"8-bit characters", ui::kNoMaximumLength, ui::kNumericNone, false, "caf\xe9", "caf\xe9"},
    };
    for (const CharCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* box = MakeBox<NoSlashFirst>(c.maximum);
        box->numericMode = c.numericMode;
        box->allowPoint = c.allowPoint;
        Type(c.typed);
        EXPECT_EQ(box->GetText(), c.expected);
        // After typing, the caret always ends up at the end of whatever text was kept.
        EXPECT_EQ(box->Caret(), static_cast<int32_t>(c.expected.size()));
    }
}

TEST_F(EditBoxTest, EveryKindOfFieldRefusesTextBeyondItsLimit) {
    // 8-bit box, its form field, a multi-line box (a line feed counts), the 16-bit box through both
    // of its sources, and text set by the program.
    ui::EditBox* plain = MakeBox(4);
    Type("abcdef");
    EXPECT_EQ(plain->GetText(), "abcd");
    // Text set by the program is cut to the same limit, with the caret at its end.
    plain->SetText("0123456789");
    EXPECT_EQ(plain->GetText(), "0123");
    EXPECT_EQ(plain->Caret(), 4);

    auto* field = MakeBox<ui::FormField>(2);
    Type("xyz");
    EXPECT_EQ(field->GetText(), "xy");

    ui::EditBox* lines = MakeBox(3);
    lines->multiLine = true;
    Type("ab");
    Char(ui::kCharEnter);
    Char(ui::kCharEnter);
    Type("c");
    // The line feed takes the third place, so the second Enter and the c are refused.
    EXPECT_EQ(lines->GetText(), "ab\n");

    auto* wide = MakeBox<ui::WideEditBox>(3);
    Type("t hello");
    EXPECT_EQ(wide->GetText(), u"t h");
    // With the caret after the space, the wide box asks for typed text, and the next update turns
    // the input method on.
    EXPECT_TRUE(wide->WantsTextInput());
    ui::UpdateInputMethod();
    ASSERT_TRUE(ui::InputMethodOn());
    const char16_t typed[] = {u'\u4e16', u'\u754c'};
    ui::OfferTypedText(typed, 2);
    // At its limit the box takes none of the offered text. With one place free, only the first of
    // the two characters is taken.
    EXPECT_EQ(wide->GetText(), u"t h");
    wide->SetText(u"t ");
    ui::OfferTypedText(typed, 2);
    EXPECT_EQ(wide->GetText(), u"t \u4e16");
    ui::RemoveDesktop();
    ui::UpdateInputMethod();
    // With no desktop, the next update turns the input method off.
    EXPECT_FALSE(ui::InputMethodOn());
}

TEST_F(EditBoxTest, EnterAndTabMoveOnOrInsertALineFeed) {
    struct Counting : ui::EditBox {
        using EditBox::EditBox;
        void OnEnter() override { ++enters; }
        // Tab is refused as a first character unless acceptTab is set.
        bool AcceptFirstChar(int32_t c) override { return c != ui::kCharTab || acceptTab; }
        int enters = 0;
        bool acceptTab = false;
    };
    auto* box = MakeBox<Counting>();
    EXPECT_TRUE(Char(ui::kCharEnter));
    EXPECT_EQ(box->enters, 1);
    // Refused as a first character, Tab does not call OnEnter. Once accepted, it does.
    Char(ui::kCharTab);
    EXPECT_EQ(box->enters, 1) << "Tab in an empty box only when the box accepts it first";
    box->acceptTab = true;
    Char(ui::kCharTab);
    EXPECT_EQ(box->enters, 2);
    box->acceptTab = false;
    Type("a");
    Char(ui::kCharTab);
    // After text, Tab calls OnEnter and inserts nothing.
    EXPECT_EQ(box->enters, 3);
    EXPECT_EQ(box->GetText(), "a");

    // Single line: Enter activates the next window of the ring.
    ui::Window* root = MakeDesktop();
    auto* first = new ui::EditBox(root, Region(0, 50, 0, 20));
    auto* second = new ui::EditBox(root, Region(0, 50, 30, 50));
    ui::LayoutAll();
    Char(ui::kCharEnter);
    ui::LayoutAll();
    // After a layout, the front child is the window that Enter moved to.
    EXPECT_EQ(root->FirstChildWindow(), second);
    Char(ui::kCharEnter);
    ui::LayoutAll();
    EXPECT_EQ(root->FirstChildWindow(), first) << "the ring wraps";
}

TEST_F(EditBoxTest, AFormFieldMovesToItsNextFieldAndPressesTheDefaultButton) {
    struct Counting : ui::Button {
        using Button::Button;
        void OnClick() override { ++clicks; }
        int clicks = 0;
    };
    ui::Window* root = MakeDesktop();
    auto* name = new ui::FormField(root, Region(0, 50, 0, 20));
    auto* password = new ui::FormField(root, Region(0, 50, 30, 50));
    auto* ok = new Counting(root, Region(0, 50, 60, 80));
    name->nextField = password;
    password->defaultButton = ok;
    ui::Activate(name);
    ui::LayoutAll();
    Type("bob");
    Char(ui::kCharEnter);
    ui::LayoutAll();
    // Enter in a field with a nextField moves there without pressing any button.
    EXPECT_EQ(root->FirstChildWindow(), password);
    EXPECT_EQ(ok->clicks, 0);
    Type("pw");
    Char(ui::kCharEnter);
    // Enter in the field with a defaultButton clicks it once, and both fields keep their text.
    EXPECT_EQ(ok->clicks, 1);
    EXPECT_EQ(name->GetText(), "bob");
    EXPECT_EQ(password->GetText(), "pw");
}

TEST_F(EditBoxTest, TheCaretBlinksInPlaceAndPasswordsShowAsStars) {
    ui::EditBox* box = MakeBox();
    box->SetText("abc");
    box->caret = 2;
    EXPECT_EQ(box->DisplayText(), "ab|c");
    ui::TickAll(0.6f);
    // After 0.6 seconds the blink phase shows a non-breaking space, 0xA0, where the caret bar was.
    EXPECT_EQ(box->DisplayText(), "ab\xa0" "c");
    ui::TickAll(0.5f);
    EXPECT_EQ(box->DisplayText(), "ab|c") << "the phase wraps after a second";
    box->password = true;
    // A password shows one star per character, but the caret bar is still shown.
    EXPECT_EQ(box->DisplayText(), "**|*");
    ui::DrawAll();
    const auto texts = CallsOf("TextBlitter");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "**|*");
    // The drawn text is the display text, stars and caret included.
    EXPECT_EQ(texts[0].values[7], 0) << "a single-line box does not wrap";

    auto* other = new ui::EditBox(ui::GetDesktop(), Region(0, 10, 100, 110));
    other->SetText("x");
    // A box that is not on the active chain still shows the blank after its text, never the bar.
    EXPECT_EQ(other->DisplayText(), "x\xa0") << "no caret off the active chain";
}

TEST_F(EditBoxTest, AMultiLineBoxGrowsToItsTextButNeverBelowItsParent) {
    ui::Window* root = MakeDesktop();
    auto* holder = new ui::Window(root, Region(0, 100, 0, 20));
    auto* box = new ui::EditBox(holder, Region(0, 60, 0, 20));
    box->multiLine = true;
    ui::Activate(box);
    ui::LayoutAll();
    Type(std::string(25, 'w'));
    // Inside a 60-wide box, 25 characters take three lines.
    EXPECT_EQ(box->Height(), 3 * interface_test::kLineHeight);
    for (int i = 0; i < 25; ++i) KeyDown(ui::kScanBackspace), KeyUp(ui::kScanBackspace);
    Type("a");
    // With the text short again, the box shrinks back to 20, its parent's height, and not to one
    // line.
    EXPECT_EQ(box->Height(), 20);
}

TEST_F(EditBoxTest, AWideBoxTakesPrintableCharactersFromOneSourceAtATime) {
    auto* box = MakeBox<ui::WideEditBox>();
    ui::UpdateInputMethod();
    // An empty wide box does not ask for typed text, so the input method stays off.
    ASSERT_FALSE(ui::InputMethodOn());
    const char16_t a[] = {u'a'};
    ui::OfferTypedText(a, 1);
    EXPECT_EQ(box->GetText(), u"") << "typed text is ignored while the input-method editor is off";
    Type("s x");
    EXPECT_EQ(box->GetText(), u"s x");
    EXPECT_TRUE(box->WantsTextInput());
    ui::UpdateInputMethod();
    EXPECT_TRUE(ui::InputMethodOn());
    Type("y");
    EXPECT_EQ(box->GetText(), u"s x") << "key characters are ignored while it is on";
    ui::OfferTypedText(a, 1);
    // While the input method is on, only typed text is taken and characters by key are dropped.
    EXPECT_EQ(box->GetText(), u"s xa");
    Char(ui::kCharEnter);  // control characters still come by key
    box->caret = 1;
    // A caret at 1 in "s x" and a text with no space both make the box stop asking for typed text,
    // where a caret after the space made it ask.
    EXPECT_FALSE(box->WantsTextInput()) << "the caret is back inside the command";
    box->SetText(u"sx");
    EXPECT_FALSE(box->WantsTextInput());
}

}  // namespace
