// The drawn login screens, checked on a picture: the recording display's calls are painted into a
// 640 x 480 canvas (pictures and boxes by what they are, texts by the pixels their characters cover
// at 6 x 13 pixels a character), so a panel, field, button, tick box or text drawn in the wrong place
// or out of its box shows as pixels where they do not belong.
#include <functional>

#include "core/client_state.h"
#include "ui/desktop.h"
#include "ui/draw_context.h"
#include "game/interface_setup.h"
#include "ui_fixture.h"
#include "windows/login/account_creation_window.h"
#include "windows/login/account_login_window.h"
#include "windows/login/character_creation_window.h"
#include "windows/login/character_selection_window.h"
#include "windows/login/login_window.h"

namespace {

using interface_test::kCharWidth;
using interface_test::kLineHeight;
using ui::Region;

constexpr uint32_t kEmpty = 0;
constexpr uint32_t kPictureMark = 0x7F000000u;  // | picture number
constexpr uint32_t kBoxMark = 0x01000000u;      // | colour

struct DrawnText {
    std::string text;
    Region box;
    Region clip;
    Region ink;  // where the characters are, before any clipping
};

struct Canvas {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(640 * 480, kEmpty);
    std::vector<DrawnText> texts;
    Region batchClip;

    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)]; }
    void Fill(const Region& r, uint32_t value) {
        for (int32_t y = std::max(0, r.top); y < std::min(480, r.bottom); ++y)
            for (int32_t x = std::max(0, r.left); x < std::min(640, r.right); ++x)
                pixels[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)] = value;
    }
    // The smallest rectangle holding every pixel of the value, or an empty one.
    Region Bounds(uint32_t value) const {
        Region bounds(640, 0, 480, 0);
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                if (At(x, y) == value) {
                    bounds.left = std::min(bounds.left, x);
                    bounds.right = std::max(bounds.right, x + 1);
                    bounds.top = std::min(bounds.top, y);
                    bounds.bottom = std::max(bounds.bottom, y + 1);
                }
        return bounds;
    }
    size_t Count(uint32_t value, const Region& r) const {
        size_t n = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) n += At(x, y) == value;
        return n;
    }
};

Canvas* canvas = nullptr;

int32_t PaintBlit(int32_t x, int32_t y, int32_t w, int32_t h, int32_t, int32_t, int32_t bank, int32_t picture, int32_t,
                  int32_t) {
    if (bank == 0) canvas->Fill(Region(x, x + w, y, y + h), kPictureMark | static_cast<uint32_t>(picture));
    return 0;
}
int32_t PaintBox(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    canvas->Fill(Region(x, x + w, y, y + h), kBoxMark | colour);
    return 1;
}
int32_t OpenBatch(int32_t l, int32_t r, int32_t t, int32_t b, int32_t, int32_t open) {
    if (open != 0) canvas->batchClip = Region(l, r, t, b);
    return 1;
}
// Characters 6 pixels wide, lines 13 high, as the interface tests measure them; measuring reports
// the width on one line (or the wrapped height), drawing records where the characters land.
int32_t PaintText(const char* text, int32_t length, int32_t* l, int32_t* r, int32_t* t, int32_t* b, int32_t valign,
                  int32_t halign, uint32_t, int32_t wrap, int32_t measure) {
    const std::string s(text, static_cast<size_t>(length));
    const int32_t lines = interface_test::WrappedLines(text, length, *r - *l, wrap != 0);
    const int32_t width = wrap != 0 ? std::min<int32_t>(*r - *l, kCharWidth * length) : kCharWidth * length;
    if (measure != 0) {
        *r = *l + width;
        *b = *t + kLineHeight * lines;
        return *b;
    }
    const int32_t height = kLineHeight * lines;
    int32_t x = *l, y = *t;
    if (halign == ui::kTextAlignCentre) x = *l + (*r - *l - width) / 2;
    if (halign == ui::kTextAlignEnd) x = *r - width;
    if (valign == ui::kTextAlignCentre) y = *t + (*b - *t - height) / 2;
    if (valign == ui::kTextAlignEnd) y = *b - height;
    canvas->texts.push_back({s, Region(*l, *r, *t, *b), canvas->batchClip, Region(x, x + width, y, y + height)});
    return height;
}

bool Inside(const Region& inner, const Region& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}
bool Meets(const Region& a, const Region& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
Region OnScreen(const ui::Window* w) { return Region(w->origin.x, w->origin.x + w->Width(), w->origin.y, w->origin.y + w->Height()); }

class LoginDrawing : public interface_test::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        canvas = &canvas_;
        auto& display = client::g_client.drivers.display;
        display.blit = PaintBlit;
        display.filledBox = PaintBox;
        display.textBatch = OpenBatch;
        display.textBlitter = PaintText;
        ui::CreateRootWindow();
    }
    void TearDown() override {
        ui::DestroyRootWindow();
        canvas = nullptr;
        InterfaceTest::TearDown();
    }

    // Lays out and draws the desktop into a fresh canvas.
    void DrawScreen() {
        canvas_ = Canvas();
        ui::LayoutAll();
        ui::DrawAll();
    }

    // The checks every screen passes: the panel fills exactly the window; fields are dark boxes
    // exactly where the fields are, with their edges; buttons have their edges; every text lies
    // inside its box, and no text reaches into a control it does not belong to.
    void CheckScreen(const login::LoginWindow* window, const std::vector<const ui::Window*>& fields,
                     const std::vector<const ui::Window*>& others) {
        const Region frame = OnScreen(window);
        // The panel texture inside the one-pixel border, nowhere else.
        EXPECT_EQ(canvas_.Bounds(kPictureMark | ui::kPanelPicture),
                  Region(frame.left + 1, frame.right - 1, frame.top + 1, frame.bottom - 1));
        // The panel's border runs along the window's edges.
        const uint32_t border = kBoxMark | ui::kPanelBorderColour;
        EXPECT_EQ(canvas_.At(frame.left, frame.top), border);
        EXPECT_EQ(canvas_.At(frame.right - 1, frame.bottom - 1), border);
        EXPECT_NE(canvas_.At(frame.right, frame.bottom), border);

        Region fieldBounds(640, 0, 480, 0);
        for (const ui::Window* field : fields) {
            const Region r = OnScreen(field);
            fieldBounds = Region(std::min(fieldBounds.left, r.left), std::max(fieldBounds.right, r.right),
                                 std::min(fieldBounds.top, r.top), std::max(fieldBounds.bottom, r.bottom));
            // Inside the edge every pixel is the field's background.
            const Region inner(r.left + 1, r.right - 1, r.top + 1, r.bottom - 1);
            EXPECT_EQ(canvas_.Count(kBoxMark | login::kFieldBackground, inner),
                      static_cast<size_t>(inner.Width() * inner.Height()));
        }
        for (const ui::Window* control : fields) {
            const Region r = OnScreen(control);
            EXPECT_EQ(canvas_.At(r.left, r.top), kBoxMark | ui::kBevelTopLeftColour);
            EXPECT_EQ(canvas_.At(r.right - 1, r.bottom - 1), kBoxMark | ui::kBevelBottomRightColour);
        }
        for (const ui::Window* control : others) {
            if (dynamic_cast<const login::LoginButton*>(control) == nullptr) continue;
            const Region r = OnScreen(control);
            EXPECT_EQ(canvas_.At(r.left, r.top), kBoxMark | ui::kBevelTopLeftColour);
            EXPECT_EQ(canvas_.At(r.right - 1, r.bottom - 1), kBoxMark | ui::kBevelBottomRightColour);
        }
        if (!fields.empty()) {
            EXPECT_EQ(canvas_.Bounds(kBoxMark | login::kFieldBackground).left, fieldBounds.left + 1);
            EXPECT_EQ(canvas_.Bounds(kBoxMark | login::kFieldBackground).bottom, fieldBounds.bottom - 1);
        }

        std::vector<Region> controls;
        for (const ui::Window* w : fields) controls.push_back(OnScreen(w));
        for (const ui::Window* w : others) controls.push_back(OnScreen(w));
        for (const DrawnText& text : canvas_.texts) {
            if (!Inside(text.box, frame)) continue;  // a notice, not this window
            SCOPED_TRACE(text.text);
            EXPECT_TRUE(Inside(text.ink, text.box)) << "text runs out of its box";
            EXPECT_TRUE(Inside(text.box, text.clip) || Inside(text.ink, text.clip));
            for (const Region& control : controls) {
                if (Inside(text.box, control)) continue;  // the control's own text
                EXPECT_FALSE(Meets(text.ink, control)) << "text reaches into a control";
            }
        }
    }

    Canvas canvas_;
};

TEST_F(LoginDrawing, TheAccountScreensAreDrawnInTheirPlaces) {
    login::OpenAccountLogin();
    DrawScreen();
    auto* login = dynamic_cast<login::AccountLoginWindow*>(login::CurrentLoginWindow());
    ASSERT_NE(login, nullptr);
    CheckScreen(login, {login->nameField, login->passwordField},
                {login->Button(0), login->Button(1), login->Button(2), login->Button(3)});

    login::OpenAccountCreation();
    auto* creation = dynamic_cast<login::AccountCreationWindow*>(login::CurrentLoginWindow());
    DrawScreen();
    CheckScreen(creation, {creation->nameField, creation->passwordField, creation->againField, creation->emailField},
                {creation->Button(1), creation->Button(2)});
}

TEST_F(LoginDrawing, TheCharacterScreensAreDrawnInTheirPlaces) {
    login::OpenCharacterSelection({"Brannoc", "Wendel"});
    DrawScreen();
    auto* selection = dynamic_cast<login::CharacterSelectionWindow*>(login::CurrentLoginWindow());
    ASSERT_NE(selection, nullptr);
    CheckScreen(selection, {selection->passwordField},
                {selection->listPane, selection->Button(0), selection->Button(1), selection->Button(2)});
    // The names inside the list's box, the first one in the selection colour.
    std::vector<std::string> names;
    for (const DrawnText& text : canvas_.texts)
        if (Inside(text.box, OnScreen(selection->listPane)) || Inside(text.ink, OnScreen(selection->listPane)))
            names.push_back(text.text);
    EXPECT_EQ(names, (std::vector<std::string>{"Brannoc", "Wendel"}));

    login::OpenCharacterCreation();
    auto* creation = dynamic_cast<login::CharacterCreationWindow*>(login::CurrentLoginWindow());
    DrawScreen();
    CheckScreen(creation, {creation->nameField, creation->passwordField, creation->againField},
                {creation->hairPane, creation->firstGender, creation->secondGender, creation->Button(0),
                 creation->Button(1)});
    // The two tick boxes, exactly on the gender choices.
    EXPECT_EQ(canvas_.Bounds(kPictureMark | ui::kTickBoxPicture),
              Region(190 + 93, 190 + 187, 124 + 100, 124 + 110));
    EXPECT_EQ(canvas_.Count(kPictureMark | ui::kTickBoxPicture, Region(0, 640, 0, 480)), 200u);
}

TEST_F(LoginDrawing, LongTextScrollsInsideItsFieldWithTheCaretInView) {
    login::OpenAccountCreation();
    auto* creation = dynamic_cast<login::AccountCreationWindow*>(login::CurrentLoginWindow());
    ASSERT_NE(creation, nullptr);
    ui::LayoutAll();
    const Region field = OnScreen(creation->emailField);
    Click(field.left + 5, field.top + 5);
    const std::string email = "a.very.long.name@example.org.uk";  // 31 characters: the 31st is refused
    Type(email);
    DrawScreen();
    ASSERT_EQ(creation->emailField->GetText(), email.substr(0, login::kEmailLength));
    CheckScreen(creation, {creation->nameField, creation->passwordField, creation->againField, creation->emailField},
                {creation->Button(1), creation->Button(2)});
    const DrawnText* drawn = nullptr;
    for (const DrawnText& text : canvas_.texts)
        if (Inside(text.box, field)) drawn = &text;
    ASSERT_NE(drawn, nullptr);
    // The end of the address and the caret mark are what shows.
    const std::string shown = drawn->text;
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back() == '|' || shown.back() == '\xA0');
    EXPECT_EQ(shown.substr(0, shown.size() - 1), email.substr(login::kEmailLength - (shown.size() - 1), shown.size() - 1));
    EXPECT_LE(static_cast<int32_t>(shown.size()) * kCharWidth, field.Width() - 2 * login::kFieldTextInset);
    EXPECT_GE(static_cast<int32_t>(shown.size() + 1) * kCharWidth, field.Width() - 2 * login::kFieldTextInset)
        << "as much as fits";

    // Back to the start with the arrow key: the beginning comes into view; erased text scrolls back.
    for (int i = 0; i < login::kEmailLength; ++i) Key(ui::kScanLeft);
    DrawScreen();
    for (const DrawnText& text : canvas_.texts) {
        if (Inside(text.box, field)) {
            EXPECT_EQ(text.text.substr(1, 5), email.substr(0, 5)) << text.text;
        }
    }
    for (int i = 0; i < login::kEmailLength; ++i) Key(ui::kScanRight);
    for (int i = 0; i < 25; ++i) Key(14);
    DrawScreen();
    for (const DrawnText& text : canvas_.texts) {
        if (Inside(text.box, field)) {
            EXPECT_EQ(text.text.substr(0, 5), email.substr(0, 5)) << text.text;
        }
    }
}

}  // namespace
