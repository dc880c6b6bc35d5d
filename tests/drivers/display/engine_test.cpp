// Start-up, settings, the window procedure, clear, clip extent, zoom, presentation scaling and
// unload of the display driver.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "display_test_support.h"
#include "drivers/export_binding.h"
#include "formats/whole_file.h"
#include "image_cache.h"
#include "platform/library.h"
#include "platform/profile.h"
#include "sprite_cache.h"

namespace display_test {
namespace {

using display::PixelKind;
using display::TheEngine;

std::string Ini() { return display::SettingsFilePath(); }

// Returns the settings path the engine itself reports, so every profile read and write in these
// tests goes to the same quorin.ini the engine reads and writes in the fixture's fresh folder.
TEST_F(EngineTest, StartsWindowedWithA565BackBufferAndRecordsTheFormat) {
    // With the default kOther override and windowed mode, the engine picks a 5-6-5 back buffer of
    // exactly the requested size, and the clip extent starts at the whole buffer.
    Start(64, 48);
    const display::Engine& engine = TheEngine();
    EXPECT_EQ(engine.backBuffer.kind, PixelKind::k565);
    EXPECT_EQ(engine.backBuffer.width, 64);
    EXPECT_EQ(engine.backBuffer.height, 48);
    EXPECT_EQ(engine.clipWidth, 64);
    EXPECT_EQ(engine.clipHeight, 48);
    EXPECT_NE(platform::NativeWindowOf(window_), nullptr);

    // The engine writes the chosen format into "Computer Information": 16 bits, with red, green
    // and blue masks 0xF800, 0x07E0 and 0x001F splitting the word into 5, 6 and 5 bits.
    EXPECT_EQ(platform::ProfileGetInt("Computer Information", "Video_RGBBitCount", -1, Ini()), 16);
    EXPECT_EQ(platform::ProfileGetInt("Computer Information", "Video_RedBitMask", -1, Ini()), 0xF800);
    EXPECT_EQ(platform::ProfileGetInt("Computer Information", "Video_GreenBitMask", -1, Ini()), 0x07E0);
    EXPECT_EQ(platform::ProfileGetInt("Computer Information", "Video_BlueBitMask", -1, Ini()), 0x001F);
    EXPECT_EQ(platform::ProfileGetInt("Computer Information", "Video_AlphaBitDepth", -1, Ini()), 16);
    EXPECT_EQ(platform::ProfileGetInt("Computer Information", "Video_ZBufferBitDepth", -1, Ini()), 16);
    // Settings read once are written back with their defaults.
    for (const char* key : {"3DFeatures", "PowerSaving", "Force32Bit"})
        EXPECT_TRUE(platform::ProfileHasKey("Display", key, Ini())) << key;
    // The defaults written back are PowerSaving 0, Super3D 0 and 3DFeatures 1; a missing key would
    // read as the -1 fallback instead.
    EXPECT_EQ(platform::ProfileGetInt("Display", "PowerSaving", -1, Ini()), 0);
    EXPECT_EQ(platform::ProfileGetInt("Unsupported", "Super3D", -1, Ini()), 0);
    EXPECT_EQ(platform::ProfileGetInt("Display", "3DFeatures", -1, Ini()), 1);
}

TEST_F(EngineTest, SettingsChooseTheBackBufferAndFeatures) {
    // These settings are written before Start so the engine reads them during start-up rather than
    // its defaults.
    platform::ProfileWriteInt("Display", "Force32Bit", 1, Ini());
    platform::ProfileWriteInt("Display", "3DFeatures", 0, Ini());
    platform::ProfileWriteInt("Unsupported", "Super3D", 1, Ini());
    platform::ProfileWriteInt("Display", "PowerSaving", 1, Ini());
    Start(32, 16);
    const display::Engine& engine = TheEngine();
    // Force32Bit=1 switches the back buffer to 8-8-8-8, and the recorded masks follow, with red
    // becoming 0xFF0000.
    EXPECT_EQ(engine.backBuffer.kind, PixelKind::k8888);
    EXPECT_EQ(platform::ProfileGetInt("Computer Information", "Video_RGBBitCount", -1, Ini()), 32);
    EXPECT_EQ(platform::ProfileGetInt("Computer Information", "Video_RedBitMask", -1, Ini()), 0xFF0000);
    EXPECT_TRUE(engine.features3D);  // a capable engine keeps them whatever the setting
    EXPECT_TRUE(engine.depthFeatures);
    // Unlike the 3D features, power saving follows the setting.
    EXPECT_TRUE(engine.powerSaving);
    // Values that differ from the defaults are left as the player wrote them.
    EXPECT_EQ(platform::ProfileGetInt("Display", "3DFeatures", -1, Ini()), 0);
}

TEST_F(EngineTest, WindowClassAndTitleAreRandomLettersOfTheirLengths) {
    Start(16, 16);
    const std::u16string& className = TheEngine().className;
    const std::u16string title = platform::WindowTitle(window_);
    // A class name is 12 to 31 letters and a title 44 to 63, all A-Z or a-z.
    EXPECT_GE(className.size(), 12u);
    EXPECT_LE(className.size(), 31u);
    EXPECT_GE(title.size(), 44u);
    EXPECT_LE(title.size(), 63u);
    for (char16_t c : className + title) EXPECT_TRUE((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'));
    // One start shows only one random length, so RandomWindowName is drawn 200 times to keep every
    // draw inside the class-name bounds.
    for (int i = 0; i < 200; ++i) {
        const std::u16string name = display::RandomWindowName(display::kClassNameBuffer);
        ASSERT_GE(name.size(), 12u);
        ASSERT_LE(name.size(), 31u);
    }
}

TEST_F(EngineTest, BadSizesFailWithTheSurfaceMessageAndLeaveNothingOpen) {
    const struct {
        int32_t width, height;
    } cases[] = {{0, 480}, {640, 0}, {-640, 480}, {640, -1}, {100000, 480}};
    for (const auto& c : cases) {
        int32_t mode = drivers::kDisplayModeWindowed, w = c.width, h = c.height;
        // Stderr is captured around the call so the failure message can be searched in what the
        // engine printed.
        testing::internal::CaptureStderr();
        platform::WindowHandle window = display::InitGraphicsEngine(&mode, &w, &h, 0, "Quorin");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(window, nullptr) << c.width << " x " << c.height;
        EXPECT_NE(said.find("There were problems creating drawing surfaces."), std::string::npos) << said;
        // A refused start must leave no window behind in the engine.
        EXPECT_EQ(TheEngine().window, nullptr);
    }
    int32_t w = 64, h = 64;
    // A null mode pointer is refused as well, with a null window.
    EXPECT_EQ(display::InitGraphicsEngine(nullptr, &w, &h, 0, "Quorin"), nullptr);
}

TEST_F(EngineTest, TypedCharactersStopAt64AndAreFetchedOnce) {
    Start(16, 16);
    // 65 characters go in, cycling 'a' to 'z'; the buffer keeps the first 64, so the 65th is
    // dropped.
    for (int i = 0; i < 65; ++i) platform::SendMessageWide(window_, platform::kMsgChar, u'a' + i % 26, 0);
    platform::SendMessageWide(window_, platform::kMsgChar, 0x4E2D, 0);  // dropped as well
    drivers::UnicodeBuffer buffer{};
    // GetUnicodeBuffer returns the input charset and also stores it in buffer.charset.
    const int32_t charset = display::GetUnicodeBuffer(&buffer);
    EXPECT_EQ(buffer.count, 64u);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(buffer.units[i], static_cast<char16_t>(u'a' + i % 26)) << i;
    EXPECT_EQ(static_cast<uint32_t>(charset), buffer.charset);

    // Fetching empties the buffer, so a second fetch straight after finds 0 characters.
    display::GetUnicodeBuffer(&buffer);
    EXPECT_EQ(buffer.count, 0u);
    // After the buffer is emptied, it accepts characters again, including ones outside ASCII.
    platform::SendMessageWide(window_, platform::kMsgChar, 0x00E9, 0);
    display::GetUnicodeBuffer(&buffer);
    ASSERT_EQ(buffer.count, 1u);
    EXPECT_EQ(buffer.units[0], u'\u00E9');
}

TEST_F(EngineTest, InputLanguageChangeSetsTheCharset) {
    Start(16, 16);
    ASSERT_TRUE(platform::RequestInputLanguage(0x0419));  // Russian: code page 1251
    platform::WindowMessage message{};
    // The language change arrives as messages, so up to 20 queued messages are removed and
    // dispatched to let the window procedure see it.
    for (int i = 0; i < 20 && platform::PeekMessageWide(&message, nullptr, 0, 0, platform::kPeekRemove); ++i)
        platform::DispatchMessageWide(&message);
    EXPECT_EQ(TheEngine().inputCharset, 204u);
    drivers::UnicodeBuffer buffer{};
    EXPECT_EQ(display::GetUnicodeBuffer(&buffer), 204);
    EXPECT_EQ(buffer.charset, 204u);
    // English is requested and the queue pumped again, so the Russian layout does not outlast this
    // test.
    platform::RequestInputLanguage(0x0409);
    for (int i = 0; i < 20 && platform::PeekMessageWide(&message, nullptr, 0, 0, platform::kPeekRemove); ++i)
        platform::DispatchMessageWide(&message);
}

TEST_F(EngineTest, WindowedMovesAreRecordedAndFullScreenAnswersItself) {
    Start(16, 16);
    // The move message packs y into the high 16 bits and x into the low 16; the low word 0xFFFB,
    // read as a signed 16-bit value, is 0xFFFB - 0x10000 = -5.
    const intptr_t position = static_cast<intptr_t>((uint32_t{300} << 16) | 0xFFFBu);  // x -5, y 300
    EXPECT_EQ(platform::SendMessageWide(window_, platform::kMsgMove, 0, position), 0);
    EXPECT_EQ(TheEngine().windowX, -5);
    EXPECT_EQ(TheEngine().windowY, 300);
    // Windowed, the moving and screen-saver messages are answered with 0.
    EXPECT_EQ(platform::SendMessageWide(window_, platform::kMsgWindowMoving, 0, 0), 0);
    EXPECT_EQ(platform::SendMessageWide(window_, platform::kMsgSysCommand, platform::kSysCommandScreenSave, 0), 0);
    // The windowed engine is unloaded so the second Start begins from nothing; TearDown then
    // unloads the full-screen one.
    display::UnloadGraphicsEngine();

    Start(16, 16, PixelKind::kOther, drivers::kDisplayModeFullScreen);
    EXPECT_EQ(TheEngine().mode, drivers::kDisplayModeFullScreen);
    // Full screen, the moving message is answered with 1, and a move no longer updates windowX.
    EXPECT_EQ(platform::SendMessageWide(window_, platform::kMsgWindowMoving, 0, 0), 1);
    EXPECT_EQ(platform::SendMessageWide(window_, platform::kMsgNonClientPaint, 0, 0), 0);
    EXPECT_EQ(platform::SendMessageWide(window_, platform::kMsgMove, 0, position), 0);
    EXPECT_NE(TheEngine().windowX, -5);  // a full-screen window has no origin to follow
    EXPECT_EQ(platform::SendMessageWide(window_, platform::kMsgSysCommand, platform::kSysCommandMonitorPower, 2), 0);
}

TEST_F(EngineTest, ClearFillsWithZeroAndTheClipExtentHasOneLevel) {
    Start(20, 10);
    FillBackBuffer(0xFFFF);
    // ClearViewport returns 0 and writes 0 over the whole buffer, here after every pixel was set
    // to 0xFFFF.
    EXPECT_EQ(display::ClearViewport(), 0);
    for (uint32_t value : Pixels()) ASSERT_EQ(value, 0u);

    // PushClipRegion returns the width it was given, and DrawingView shrinks to the pushed extent.
    EXPECT_EQ(display::PushClipRegion(12, 5), 12);
    EXPECT_EQ(display::DrawingView().width, 12);
    EXPECT_EQ(display::DrawingView().height, 5);
    // Pushes do not stack: after a second push, one pop restores the full 20 x 10 buffer, not the
    // earlier 12 x 5.
    display::PushClipRegion(8, 4);
    display::PopClipRegion();
    EXPECT_EQ(TheEngine().clipWidth, 20);
    EXPECT_EQ(TheEngine().clipHeight, 10);
    // A clip extent beyond the back buffer never lets drawing outside it.
    display::PushClipRegion(5000, 5000);
    // The 5000 x 5000 extent is clamped to the buffer's 20 x 10.
    EXPECT_EQ(display::DrawingView().width, 20);
    EXPECT_EQ(display::DrawingView().height, 10);
    display::PopClipRegion();
}

// A pattern in which every pixel differs from its neighbours.
uint32_t Pattern(int32_t x, int32_t y) { return static_cast<uint32_t>((x * 3 + y * 641) & 0xFFFF) | 1; }

// Zoom is applied to the back buffer as it stands, so the pattern is repainted before every case.
TEST_F(EngineTest, ZoomEnlargesTheCentreOfTheMapArea) {
    Start(640, 480);
    display::PixelView view = TheEngine().backBuffer.View();
    const auto paint = [&] {
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) view.Set(x, y, Pattern(x, y));
    };
    const struct {
        float scale;
        float stored;
        bool changes;
    } cases[] = {{1.5f, 1.0f, false},
                 {1.0f, 1.0f, false},
                 {0.0f, 0.0f, false},
                 {-0.5f, -0.5f, false},
                 {0.5f, 0.5f, true}};
    for (const auto& c : cases) {
        paint();
        // The zoom request goes through the Eliminate-style entry with kZoomGroup and the scale's
        // float bits, and returns 0 for each scale.
        EXPECT_EQ(display::ForgetImageOrSetZoom(drivers::kZoomGroup, drivers::PackFloatBits(c.scale)), 0);
        EXPECT_EQ(TheEngine().zoom, c.stored) << c.scale;
        if (!c.changes) {
            // Unchanged cases are checked on a sample grid of every 7th row and 5th column.
            for (int32_t y = 0; y < 480; y += 7)
                for (int32_t x = 0; x < 640; x += 5) ASSERT_EQ(view.Get(x, y), Pattern(x, y)) << c.scale;
        }
    }
    // 0.5: source (160, 87)-(480, 259) onto (0, 0)-(640, 346), nearest; rows below stay.
    for (int32_t y = 0; y < 346; ++y)
        for (int32_t x = 0; x < 640; ++x)
            ASSERT_EQ(view.Get(x, y), Pattern(160 + x * 320 / 640, 87 + y * 172 / 346)) << x << "," << y;
    // Destination x maps to source x as 160 + x*320/640, and y as 87 + y*172/346; for example
    // (639, 345) gives 160 + 319 = 479 and 87 + 171 = 258, with integer division.
    EXPECT_EQ(view.Get(0, 0), Pattern(160, 87));
    EXPECT_EQ(view.Get(639, 345), Pattern(479, 258));
    // Row 346, the first row below the map area, keeps its own pattern.
    for (int32_t x = 0; x < 640; ++x) ASSERT_EQ(view.Get(x, 346), Pattern(x, 346));

    paint();
    // A NaN scale leaves the freshly painted buffer as it was.
    display::ForgetImageOrSetZoom(drivers::kZoomGroup, drivers::PackFloatBits(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(view.Get(0, 0), Pattern(0, 0));
}

// A 64 x 48 buffer is smaller than the view the zoom works on, so a 0.5 scale leaves every pixel
// at 0x1234.
TEST_F(EngineTest, ZoomOnABackBufferSmallerThanTheViewChangesNothing) {
    Start(64, 48);
    FillBackBuffer(0x1234);
    display::ForgetImageOrSetZoom(drivers::kZoomGroup, drivers::PackFloatBits(0.5f));
    for (uint32_t value : Pixels()) ASSERT_EQ(value, 0x1234u);
}

// The step is the smaller whole ratio of window to game size. For 1920 x 1080 that is
// min(1920/640, 1080/480) = min(3, 2) = 2, giving 1280 x 960 placed at ((1920-1280)/2,
// (1080-960)/2) = (320, 60). A window smaller than the game is scaled down with the aspect kept:
// 320 wide gives 320 x 240, centred at y 120.
TEST(PresentationScale, WholeStepsWhereTheWindowAllowsThemElseShrunkToFit) {
    const struct {
        int32_t windowWidth, windowHeight;
        display::ScaledRect expected;
    } cases[] = {
        {640, 480, {0, 0, 640, 480}},        // one to one
        {1920, 1080, {320, 60, 1280, 960}},   // two steps, centred
        {2560, 1440, {320, 0, 1920, 1440}},   // three steps
        {1279, 959, {0, 0, 1279, 959}},       // not yet two steps: one, centred
        {320, 480, {0, 120, 320, 240}},       // smaller than the game: shrunk, aspect kept
        {0, 480, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const display::ScaledRect r = display::ScaleToWindow(640, 480, c.windowWidth, c.windowHeight);
        // The 1279 x 959 case has its own checks: one step, 640 x 480, at x (1279-640)/2 = 319.
        if (c.windowWidth == 1279) {
            EXPECT_EQ(r.w, 640);
            EXPECT_EQ(r.h, 480);
            EXPECT_EQ(r.x, (1279 - 640) / 2);
            continue;
        }
        EXPECT_EQ(r.x, c.expected.x) << c.windowWidth;
        EXPECT_EQ(r.y, c.expected.y) << c.windowWidth;
        EXPECT_EQ(r.w, c.expected.w) << c.windowWidth;
        EXPECT_EQ(r.h, c.expected.h) << c.windowWidth;
    }
}

TEST_F(EngineTest, FrameEndPresentsAndReturns90AndUnloadReleasesEverything) {
    Start(32, 24);
    FillBackBuffer(0xF800);
    // Each frame end presents and returns 90, the second as well as the first.
    EXPECT_EQ(display::UpdateViewport(), 90);
    EXPECT_EQ(display::UpdateViewport(), 90);
    // Unload returns 1, destroys the window and empties the back buffer's bytes.
    EXPECT_EQ(display::UnloadGraphicsEngine(), 1);
    EXPECT_FALSE(platform::IsWindow(window_));
    EXPECT_EQ(TheEngine().window, nullptr);
    EXPECT_TRUE(TheEngine().backBuffer.bytes.empty());
    EXPECT_EQ(display::UnloadGraphicsEngine(), 1);  // a second unload is harmless
    Start(32, 24);                                   // and the engine starts again
    EXPECT_EQ(display::UpdateViewport(), 90);
}

TEST_F(EngineTest, AClosedGameWindowTakesItsRendererAlongAndLaterFramesStillEnd) {
    Start(32, 24);
    // The streamed message is shown only on failure.
    ASSERT_NE(TheEngine().presentation.renderer, nullptr) << "frames are presented through a renderer";
    // The player closes the window; the client still finishes the frame it was drawing.
    platform::DestroyWindow(window_);
    // Destroying the window from outside also drops the presentation renderer; frame end, clear
    // and unload still succeed afterwards.
    EXPECT_EQ(TheEngine().presentation.renderer, nullptr);
    FillBackBuffer(0xF800);
    EXPECT_EQ(display::UpdateViewport(), 90);
    display::ClearViewport();
    EXPECT_EQ(display::UnloadGraphicsEngine(), 1);
}

TEST(DisplayLibrary, ListsItsEntriesUnderTheirExactNames) {
    // The built driver library is loaded from QUORIN_GAME_DIR, and every listed export name must
    // bind, including the decorated forms with @ and argument sizes.
    const std::string path = std::string(std::getenv("QUORIN_GAME_DIR")) + "/Q_DDraw2.so";
    platform::Library* library = platform::LoadLibrary(path);
    ASSERT_NE(library, nullptr) << platform::LibraryError();
    for (const char* name :
         {"_infxGetDriverName@0", "_infxGetDriverType@0", "_chat@4", "chat", "_InitGraphicsEngine@20",
          "_UpdateViewport@0", "_ClearViewport@0", "_PushClipRegion@8", "_PopClipRegion@0", "_Eliminate@8",
          "_GetUnicodeBuffer@4", "_WindowAuth@8", "_UnloadGraphicsEngine@0", "_SelectDecayRate@4",
          "_MouseAPIForegroundDraw@40", "_BlitFG@40", "@DrawPC2@36", "@GetPC2FrameReference@20", "@EliminatePC2@12",
          "@EliminatePC2Ext@8", "@Ensure@8"}) {
        EXPECT_NE(platform::BindEntry(library, name), nullptr) << name;
    }
    // BindExport gives typed calls; the driver reports the display kind, its name string, and 1
    // from WindowAuth.
    EXPECT_EQ(drivers::BindExport(library, drivers::kInfxGetDriverType)(), drivers::kKindDisplay);
    EXPECT_STREQ(drivers::BindExport(library, drivers::kInfxGetDriverName)(), "Video Interface (2.0)");
    EXPECT_EQ(drivers::BindExport(library, drivers::kWindowAuth)("Quorin", 0), 1);

    // The library's own engine starts and stops through its bound entries.
    testing_support::TempFolder folder;
    // The library's engine gets its own fresh folder as the current folder, as the fixture's
    // engine does.
    testing_support::ScopedCurrentFolder current(folder.Path());
    int32_t mode = drivers::kDisplayModeWindowed, w = 64, h = 48;
    platform::WindowHandle window = drivers::BindExport(library, drivers::kInitGraphicsEngine)(&mode, &w, &h, 0, "Quorin");
    EXPECT_NE(window, nullptr);
    EXPECT_EQ(drivers::BindExport(library, drivers::kUpdateViewport)(), 90);
    EXPECT_EQ(drivers::BindExport(library, drivers::kUnloadGraphicsEngine)(), 1);
    EXPECT_FALSE(platform::IsWindow(window));
    platform::FreeLibrary(library);
}

}  // namespace
}  // namespace display_test

namespace display_test {
namespace {

// Without a video system the start fails with the runtime message. SDL's video can only fail to
// start in a process that has not started it, so the test runs itself again with a video driver
// that does not exist and reads what the child said.
TEST(StartFailure, NoVideoSystemShowsTheRuntimeMessageAndReturnsNull) {
    // The environment variable is set only in the child's command line, so this branch runs only
    // in the child; it prints its result to stderr for the parent to read.
    if (std::getenv("QUORIN_DISPLAY_NO_VIDEO_CHILD") != nullptr) {
        testing_support::TempFolder folder;
        testing_support::ScopedCurrentFolder current(folder.Path());
        int32_t mode = drivers::kDisplayModeWindowed, w = 64, h = 48;
        const bool failed = display::InitGraphicsEngine(&mode, &w, &h, 0, "Quorin") == nullptr;
        std::fprintf(stderr, "child result: %s\n", failed ? "null" : "window");
        return;
    }
    testing_support::TempFolder folder;
    const std::string log = (folder.Path() / "child.txt").string();
    // /proc/self/exe gives the running test binary, so the child is this same executable.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The filter limits the child to this test. The bogus SDL_VIDEODRIVER makes video start-up
    // fail, and both output streams go into the log file.
    const std::string command = "QUORIN_DISPLAY_NO_VIDEO_CHILD=1 SDL_VIDEODRIVER=no-such-driver \"" + self +
                                "\" --gtest_filter=StartFailure.* > \"" + log + "\" 2>&1";
    // The child branch checks nothing itself, so its gtest run exits 0; the verdict comes from the
    // log.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto said = formats::ReadWholeFile(log);
    ASSERT_TRUE(said.has_value());
    const std::string text(said->begin(), said->end());
    EXPECT_NE(text.find("Quorin requires DirectX 7.0."), std::string::npos) << text;
    EXPECT_NE(text.find("child result: null"), std::string::npos) << text;
}

}  // namespace
}  // namespace display_test
