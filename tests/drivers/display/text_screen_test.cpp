// A whole screen drawn headless the way the client draws its interface: panels and buttons from
// pictures with several blit types, stretched and filled boxes, and text in the three interface
// fonts (both text interfaces, 8-bit and UTF-16). It is saved as display_screen.png beside the
// test programs for a person to look at; the test itself checks what does not need eyes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "art/pixels.h"
#include "blit_entries.h"
#include "blit_test_support.h"
#include "formats/png.h"
#include "text_entries.h"

namespace {

using display::PixelKind;
using namespace display_test;

constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;
constexpr int32_t kInterfaceGroup = 0;
constexpr int32_t kPanel = 100, kButton = 101, kGem = 102, kFigure = 103;

uint16_t Pack(int32_t r, int32_t g, int32_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// A stone panel: a vertical gradient with a lighter bevel.
std::vector<uint16_t> PanelPixels(int32_t w, int32_t h) {
    std::vector<uint16_t> p(static_cast<size_t>(w * h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool bevel = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
            const int32_t base = 60 + y * 60 / h + ((x * 7 + y * 13) % 9);
            p[static_cast<size_t>(y * w + x)] = bevel ? Pack(170, 150, 110) : Pack(base, base - 8, base - 20);
        }
    return p;
}

// A round gem on a transparent ground.
std::vector<uint16_t> GemPixels(int32_t size) {
    std::vector<uint16_t> p(static_cast<size_t>(size * size), 0);
    const double c = (size - 1) / 2.0;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const double d = std::hypot(x - c, y - c) / c;
            if (d <= 1.0) {
                const auto shade = static_cast<int32_t>(255 * (1.0 - 0.7 * d));
                p[static_cast<size_t>(y * size + x)] = Pack(shade / 3, shade / 2 + 40, shade);
            }
        }
    return p;
}

// A standing figure: body and head on a transparent ground.
std::vector<uint16_t> FigurePixels(int32_t w, int32_t h) {
    std::vector<uint16_t> p(static_cast<size_t>(w * h), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool head = std::hypot(x - w / 2.0, y - 8.0) < 7;
            const bool body = y > 14 && std::abs(x - w / 2) < 8 - (y > 40 ? 3 : 0);
            if (head) p[static_cast<size_t>(y * w + x)] = Pack(230, 190, 150);
            if (body && !head) p[static_cast<size_t>(y * w + x)] = Pack(160, 40, 40);
        }
    return p;
}

class ScreenTest : public EngineTest {
protected:
    void TearDown() override {
        for (int32_t slot = 0; slot < drivers::kFontSlotCount; ++slot) display::FeKillFont(slot);
        EngineTest::TearDown();
    }
};

TEST_F(ScreenTest, InterfaceScreenWithTheThreeFontsIsDrawnAndSaved) {
    Start(kScreenWidth, kScreenHeight, PixelKind::k565);
    ASSERT_TRUE(LoadPicture(kInterfaceGroup, kPanel, 200, 120, PanelPixels(200, 120)));
    std::vector<uint16_t> button = PanelPixels(96, 24);
    ASSERT_TRUE(LoadPicture(kInterfaceGroup, kButton, 96, 24, button));
    ASSERT_TRUE(LoadPicture(kInterfaceGroup, kGem, 32, 32, GemPixels(32)));
    ASSERT_TRUE(LoadPicture(kInterfaceGroup, kFigure, 24, 48, FigurePixels(24, 48)));

    // The client's three fonts: main face 10, main face 10 bold, title face 14 bold.
    const int32_t normal = display::FeCreateFont("Arial", 10, 0, 0);
    const int32_t bold = display::FeCreateFont("Arial", 10, 1, 0);
    const int32_t title = display::FeCreateFont("Times New Roman", 14, 1, 0);

    // Ground: a dark green field with a checker of filled boxes.
    display::FilledBox(0, 0, kScreenWidth, kScreenHeight, 0x203020);
    for (int32_t y = 0; y < 346; y += 32)
        for (int32_t x = (y / 32) % 2 * 32; x < kScreenWidth; x += 64) display::FilledBox(x, y, 32, 32, 0x284028);

    // Figures with their shadows, one tinted, one translucent, one inverted.
    for (int32_t i = 0; i < 5; ++i) {
        const int32_t x = 60 + i * 50, y = 220;
        display::Blit(x, y, 24, 48, 0, 0, kInterfaceGroup, kFigure, drivers::kBlitShadow, 64 + i * 32);
        const int32_t types[] = {drivers::kBlitKeyed, drivers::kBlitTinted, drivers::kBlitTranslucent,
                                 drivers::kBlitInverted, drivers::kBlitSilhouette};
        const int32_t parameters[] = {0, 0x4080FF, 128, 0, 0};
        display::Blit(x, y, 24, 48, 0, 0, kInterfaceGroup, kFigure, types[i], parameters[i]);
    }
    // Gems: keyed, additive, rippled, dissolved.
    display::Blit(400, 200, 32, 32, 0, 0, kInterfaceGroup, kGem, drivers::kBlitKeyed, 0);
    display::Blit(440, 200, 32, 32, 0, 0, kInterfaceGroup, kGem, drivers::kBlitAdditive, 0);
    display::Blit(480, 200, 32, 32, 0, 0, kInterfaceGroup, kGem, drivers::kBlitRipple, 40);
    display::Blit(540, 200, 32, 32, 0, 0, kInterfaceGroup, kGem, drivers::kBlitDissolve, 9);
    display::StretchBlit(400, 250, 64, 64, 0, 0, 32, 32, kInterfaceGroup, kGem, drivers::kStretchKeyed);

    // The panel below the map area, with a title, body text and buttons.
    display::StretchBlit(0, 346, kScreenWidth, 134, 0, 0, 200, 120, kInterfaceGroup, kPanel, 0);
    display::FeDrawText("Quorin", 0, 352, kScreenWidth, 24, title, 0, -1, 0, 0xF0D080);
    display::FeDrawText("Welcome back, traveller. The gates of the city are open & the market is busy.", 16, 380, 400,
                        40, normal, -1, -1, 1, 0xFFFFFF);
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t x = 440 + (i % 2) * 100, y = 380 + (i / 2) * 30;
        display::Blit(x, y, 96, 24, 0, 0, kInterfaceGroup, kButton, drivers::kBlitOpaque, 0);
        const char* captions[] = {"Inventory", "Spells", "Options"};
        display::FeDrawText(captions[i], x, y, 96, 24, bold, 0, 0, 0, 0xFFFFE0);
    }
    // The batch: a framed window with a translucent back, lines in BGR order and UTF-16 text.
    display::Blit(360, 20, 200, 120, 0, 0, kInterfaceGroup, kPanel, drivers::kBlitTranslucent, 1160);
    display::TextBatch(364, 556, 24, 136, normal, 1);
    int32_t l = 368, r = 552, t = 28, b = 136;
    const int32_t lineHeight = display::TextBlitter("Chat  (batch, red in BGR order)", -1, &l, &r, &t, &b, -1, -1,
                                                    0x4040FF, 0, 0);
    t += lineHeight;
    display::TextBlitter("A long line that wraps inside the window because word wrap is on for it.", -1, &l, &r, &t,
                         &b, -1, -1, 0xFFFFFF, 1, 0);
    t += 3 * lineHeight;
    int32_t ul = 368, ur = 552, ut = t, ub = 136;
    display::TextBlitterU(u"Привет, Ελληνικά, \u2603 \u263A \u2605 \u00C6\u00F8", -1, &ul, &ur, &ut, &ub, -1, -1, 0x80FFFF, 0, 0);
    display::TextBatch(0, 0, 0, 0, 0, 0);
    display::Blit(8, 8, 32, 32, 0, 0, kInterfaceGroup, kGem, drivers::kBlitKeyed, 0);
    display::FeDrawText("Health 100/100", 48, 12, 0, 0, bold, -1, -1, 0, 0xFF6060);
    display::FeDrawText("Mana 40/60", 48, 26, 0, 0, normal, -1, -1, 0, 0x6080FF);

    // What needs no eyes: the title is light ink on the panel, inside its line.
    const int32_t titleWidth = display::FeQueryTextWidth("Quorin", title, 0);
    int32_t light = 0;
    for (int32_t y = 352; y < 376; ++y)
        for (int32_t x = 320 - titleWidth / 2; x < 320 + titleWidth / 2; ++x) {
            const display::Channels c = display::ExpandNative(Pixel(x, y), PixelKind::k565);
            light += c.red > 200 && c.green > 160;
        }
    EXPECT_GT(light, 30);

    // Save: 5-6-5 to 8-bit RGBA with the art tools' own conversion.
    art::PixelImage pixels;
    pixels.width = kScreenWidth;
    pixels.height = kScreenHeight;
    for (int32_t y = 0; y < kScreenHeight; ++y)
        for (int32_t x = 0; x < kScreenWidth; ++x) pixels.pixels.push_back(static_cast<uint16_t>(Pixel(x, y)));
    formats::RgbaImage rgba = art::ToRgba(pixels);
    for (size_t i = 3; i < rgba.rgba.size(); i += 4) rgba.rgba[i] = 255;  // black is black on a screen
    const std::filesystem::path out =
        std::filesystem::path(std::getenv("QUORIN_GAME_DIR")).parent_path() / "tests" / "display_screen.png";
    std::filesystem::create_directories(out.parent_path());
    std::string error;
    ASSERT_TRUE(formats::WritePng(out.string(), rgba, &error)) << error;
    formats::RgbaImage back;
    ASSERT_TRUE(formats::ReadPng(out.string(), &back, &error)) << error;
    EXPECT_EQ(back.width, static_cast<uint32_t>(kScreenWidth));
    EXPECT_EQ(back.rgba, rgba.rgba);
    std::printf("screen saved to %s\n", out.string().c_str());
}

}  // namespace
