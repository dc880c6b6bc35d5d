// The frame recorder and its replay: frames drawn through Q_FrameRec (forwarding to the display
// driver) are drawn again from the log by quorin-framereplay through the same driver, and every
// screenshot comes out exactly as the live one. The fixture draws with every kind of call the log
// holds, leaves state behind in frames the recorder does not keep (clip, time-of-day light, a font)
// and draws a screenshot over the previous frame's back buffer, which is not cleared.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "blit_test_support.h"
#include "display_test_support.h"
#include "drivers/display_driver.h"
#include "drivers/export_binding.h"
#include "formats/png.h"
#include "platform/library.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace drivers;

// exitCode stays -1 when popen fails or the program does not exit normally.
struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// stderr is merged into the pipe, output is gathered 512 bytes at a time, and the pclose status is
// decoded with WIFEXITED and WEXITSTATUS.
ProgramRun RunProgram(const std::string& command) {
    ProgramRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Wraps a path in single quotes so spaces in it survive the shell.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Builds "replay <log> <driver> <game> <out>", using the same Q_DDraw2.so that SetUp tells the
// recorder to forward to.
std::string Replay(const fs::path& log, const fs::path& game, const fs::path& out) {
    const std::string driver = std::string(std::getenv("QUORIN_GAME_DIR")) + "/Q_DDraw2.so";
    return std::string(QUORIN_FRAMEREPLAY) + " replay " + Quoted(log) + " " + Quoted(driver) + " " + Quoted(game) +
           " " + Quoted(out);
}

std::string Compare(const fs::path& a, const fs::path& b) {
    return std::string(QUORIN_FRAMEREPLAY) + " compare " + Quoted(a) + " " + Quoted(b);
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The recorder bound as the client binds a display driver.
struct Entries {
    platform::Library* library = nullptr;
    template <typename Function>
    Function Get(DriverExport<Function> entry) {
        // A missing entry is reported with its name, but the null pointer is still returned to the
        // caller.
        Function f = BindExport(library, entry);
        EXPECT_NE(f, nullptr) << entry.name;
        return f;
    }
};

class FrameRecorderTest : public ::testing::Test {
protected:
    // The three variables give the driver to forward to, the log path and the number of frames
    // kept (2). They are set in SetUp, before the test body loads the recorder.
    void SetUp() override {
        game_ = folder_.Path() / "game";
        fs::create_directories(game_ / "SShots");
        log_ = folder_.Path() / "frames.log";
        setenv("QUORIN_FRAMEREC_DRIVER", (std::string(std::getenv("QUORIN_GAME_DIR")) + "/Q_DDraw2.so").c_str(), 1);
        setenv("QUORIN_FRAMEREC_LOG", log_.c_str(), 1);
        setenv("QUORIN_FRAMEREC_FRAMES", "2", 1);
    }

    // A picture, a particle texture and a sprite in the game folder.
    void WriteArt() {
        std::vector<uint16_t> pixels(16 * 12);
        // Every 7th pixel is 0, which is transparent; the others are 0x1234*i cut to 16 bits, so
        // i=1 gives 0x1234 and i=7 gives 0.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i % 7 == 0 ? 0 : 0x1234 * i);
        display_test::WriteFile(game_ / "ARTDIR" / "1" / "1.PC1", display_test::LiteralPc1(16, 12, pixels));
        std::vector<uint16_t> glow(8 * 8, 0xFFFF);
        display_test::WriteFile(game_ / "ARTDIR" / "0" / "150.PC1", display_test::LiteralPc1(8, 8, glow));
        // A 6 x 5 sprite frame filled with 0xF81F, with pixel 3 transparent, stored twice under
        // "imp" in archive 4/2 with nominal height 5.
        display_test::Frame frame{6, 5, std::vector<uint16_t>(30, 0xF81F)};
        frame.pixels[3] = 0;
        display_test::WriteSpriteArchive(4, 2, {{"imp", display_test::SpriteRecord({frame, frame}, 5)}});
    }

    testing_support::TempFolder folder_;
    fs::path game_, log_;
};

TEST_F(FrameRecorderTest, ReplayedScreenshotsMatchTheLiveOnesPixelForPixel) {
    testing_support::ScopedCurrentFolder current(game_);
    // WriteSpriteArchive writes under the current folder, so the art must be written after the
    // current folder becomes game_.
    WriteArt();
    // The ini is written before the engine starts, so screenshots come out as PNG files in SShots.
    WriteText(game_ / "quorin.ini", "[Display]\nScreenShotPNG=1\n");
    // The recorder library is loaded in place of the display driver, and it forwards every call to
    // the driver.
    Entries e{platform::LoadLibrary(QUORIN_FRAMEREC)};
    ASSERT_NE(e.library, nullptr) << platform::LibraryError();

    int32_t mode = kDisplayModeWindowed, width = 160, height = 120;
    ASSERT_FALSE(IsGraphicsStartFailure(e.Get(kInitGraphicsEngine)(&mode, &width, &height, 0, "Quorin")));
    auto blit = e.Get(kBlit);
    auto box = e.Get(kFilledBox);
    auto frameEnd = e.Get(kUpdateViewport);
    auto clear = e.Get(kClearViewport);
    auto shot = e.Get(kScreenshot);
    auto process = e.Get(kLbProcess);
    // One font slot serves both text calls of frame 1.
    const int32_t slot = e.Get(kFeCreateFont)("Sans", 11, 1, 0);

    // Frame 1, screenshotted: every kind of drawing call.
    clear();
    box(0, 0, 160, 120, 0x203040);
    for (int32_t type : {kBlitOpaque, kBlitKeyed, kBlitTranslucent, kBlitTinted, kBlitAdditive, kBlitShadow}) {
        // Each blit kind is drawn at its own spot, (type*2 % 140, type % 100); the tinted kind
        // takes a colour as its last argument and the others 128.
        blit(type * 2 % 140, type % 100, 16, 12, 0, 0, 1, 1, type, type == kBlitTinted ? 0xC04080 : 128);
    }
    // The wave blit takes its parameter as the bit pattern of 0.7f.
    blit(30, 60, 16, 12, 0, 0, 1, 1, kBlitWaveSmall, PackFloatBits(0.7f));
    e.Get(kStretchBlit)(100, 70, 40, 30, 2, 2, 12, 8, 1, 1, kStretchKeyed);
    e.Get(kFeDrawText)("Quorin", 4, 90, 100, 20, slot, kAlignStart, kAlignStart, 0, 0xFFEE00);
    e.Get(kTextBatch)(0, 160, 100, 120, slot, 1);
    // The rectangle is passed by pointer, so it is set afresh before each text-blitter call.
    int32_t l = 2, r = 150, t = 100, b = 118;
    e.Get(kTextBlitter)("batch line", 5, &l, &r, &t, &b, kAlignStart, kAlignStart, 0x00FF00, 0, 0);
    l = 60, r = 150, t = 100, b = 118;
    e.Get(kTextBlitterU)(u"wide", -1, &l, &r, &t, &b, kAlignStart, kAlignStart, 0xFF, 0, 0);
    e.Get(kTextBatch)(0, 0, 0, 0, 0, 0);
    const ColourMatrix matrix{{{128, 0, 0, 10}, {0, 255, 0, 0}, {0, 0, 64, 0}}, {{128, 0, 0, 0}, {}, {}}};
    e.Get(kDrawPC2)(80, 20, 4, 2, "imp", 1, kSpriteMatrix, SpriteParameter(&matrix), 0);
    e.Get(kDrawPC2)(90, 20, 4, 2, "imp", 0, kSpriteTinted, SpriteParameter(0x80FF80u), 2);
    e.Get(kLbEnable)(160, 120);
    const int32_t nodes = e.Get(kLbRetrieveGridSize)();
    ASSERT_GT(nodes, 0);
    // Node i gets colour 0x808080 + i*0x030201, so node 2 is 0x868482. The extra light i*0x0A0503
    // is masked with 0x7F7F7F, keeping each channel at or below 0x7F.
    std::vector<uint32_t> colours(static_cast<size_t>(nodes)), extra(static_cast<size_t>(nodes));
    for (int32_t i = 0; i < nodes; ++i) {
        colours[static_cast<size_t>(i)] = 0x808080u + static_cast<uint32_t>(i * 0x030201);
        extra[static_cast<size_t>(i)] = static_cast<uint32_t>(i * 0x0A0503) & 0x7F7F7F;
    }
    e.Get(kLbAssignColors)(colours.data());
    e.Get(kLbAdditive)(kLightLayerAdditive, extra.data(), 0, 0, 0, 0, 0, 0);
    e.Get(kLbParticle)(50.f, 40.f, 0xC0FF8040, 6.f, 0, 0, 0, 0);
    process(3, 2, 0, 0, 0, 0);
    // A 0.9 zoom on the first frame, requested through the same group entry the engine tests use.
    e.Get(kEliminate)(kZoomGroup, PackFloatBits(0.9f));
    shot();
    frameEnd();

    // Frames 2 to 4 are not kept (two frames are): what they leave must still reach the replay.
    const int32_t late = e.Get(kFeCreateFont)("Serif", 14, 0, 1);
    // The clip is pushed and never popped, so it still holds when frame 6 is drawn.
    e.Get(kPushClipRegion)(120, 100);
    e.Get(kLbSetTOD)(0, 90, 120, 200);
    frameEnd();
    box(0, 0, 160, 120, 0xFF0000);
    frameEnd();
    frameEnd();
    // Frame 5 is drawn over by frame 6 without a clear.
    clear();
    // Frame 6 draws without clearing, so this blit at (5, 5), outside frame 6's box, shows in
    // screenshot 2.
    blit(5, 5, 16, 12, 0, 0, 1, 1, kBlitOpaque, 0);
    frameEnd();
    box(40, 40, 200, 200, 0x00FF00);
    e.Get(kFeDrawText)("late", 10, 60, 100, 30, late, kAlignStart, kAlignStart, 0, 0xFFFFFF);
    process(0, 0, 0, 0, 0, 0);
    shot();
    frameEnd();
    e.Get(kUnloadGraphicsEngine)();

    // A second start with depth-sorted sprites: the quads queued in one frame are drawn at its end,
    // under the next frame's screenshot.
    WriteText(game_ / "quorin.ini", "[Display]\nScreenShotPNG=1\nScreenShot=2\n[Unsupported]\nSuper3D=1\n");
    ASSERT_FALSE(IsGraphicsStartFailure(e.Get(kInitGraphicsEngine)(&mode, &width, &height, 0, "Quorin")));
    clear();
    // The queued sprite is drawn at this frame's end, so it lies under the box and screenshot of
    // the next frame.
    e.Get(kBlitSuper3D)(20, 20, 0, 16, 12, 0, 0, 1, 1, kBlitKeyed, 0);
    frameEnd();
    box(0, 0, 10, 10, 0x0000FF);
    shot();
    frameEnd();
    e.Get(kUnloadGraphicsEngine)();
    platform::FreeLibrary(e.library);

    // One live screenshot per shot() call: Quorin1 to Quorin3.
    const fs::path live = game_ / "SShots";
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(fs::exists(live / ("Quorin" + std::to_string(n) + ".png"))) << n;

    const fs::path out = folder_.Path() / "replay";
    // The replay needs a new output folder, which is why `out` is not created beforehand.
    const ProgramRun replay = RunProgram(Replay(log_, game_, out));
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_NE(replay.output.find("replayed 3 screenshots"), std::string::npos) << replay.output;
    EXPECT_NE(replay.output.find("1 gaps"), std::string::npos) << replay.output;
    // The replay's screenshots land under its own output folder and are compared against the live
    // ones.
    const ProgramRun compare = RunProgram(Compare(out / "SShots", live));
    EXPECT_EQ(compare.exitCode, 0) << compare.output;
    EXPECT_NE(compare.output.find("3 screenshots, all identical"), std::string::npos) << compare.output;
    // The replay kept its own settings and screenshots: the game folder's are untouched.
    EXPECT_FALSE(fs::exists(live / "Quorin4.png"));
}

TEST(FrameReplayCompare, ReportsEachDifferingScreenshotWithItsPixelCount) {
    testing_support::TempFolder folder;
    const fs::path a = folder.Path() / "a", b = folder.Path() / "b";
    fs::create_directories(a);
    fs::create_directories(b);
    formats::RgbaImage image;
    image.width = 4;
    image.height = 3;
    // A 4 x 3 image has 48 RGBA bytes, all 0x80, written identically into both folders.
    image.rgba.assign(4 * 3 * 4, 0x80);
    std::string error;
    for (const fs::path& folderPath : {a, b}) {
        ASSERT_TRUE(formats::WritePng((folderPath / "Quorin1.png").string(), image, &error)) << error;
        ASSERT_TRUE(formats::WritePng((folderPath / "Quorin2.png").string(), image, &error)) << error;
    }
    EXPECT_EQ(RunProgram(Compare(a, b)).exitCode, 0);

    // Byte index / 4 gives the pixel: 5/4 = 1 and 40/4 = 10, so two of the 12 pixels differ.
    image.rgba[5] = 0;   // pixel 1
    image.rgba[40] = 1;  // pixel 10
    ASSERT_TRUE(formats::WritePng((b / "Quorin2.png").string(), image, &error)) << error;
    ASSERT_TRUE(formats::WritePng((b / "Quorin3.png").string(), image, &error)) << error;
    const ProgramRun run = RunProgram(Compare(a, b));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("Quorin2.png: 2 of 12 pixels differ"), std::string::npos) << run.output;
    // A name found only in the second folder is reported as missing. Identical files are not
    // named, and any difference makes the exit code 1.
    EXPECT_NE(run.output.find("Quorin3.png: missing from"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Quorin1.png"), std::string::npos) << run.output;
    // With --subset only the first folder's screenshots count.
    fs::remove(b / "Quorin3.png");
    // The lambda sets both changed bytes back to 0x80 before the image is written, so Quorin2
    // matches again.
    ASSERT_TRUE(formats::WritePng((b / "Quorin2.png").string(), [&] {
        image.rgba[5] = 0x80;
        image.rgba[40] = 0x80;
        return image;
    }(), &error));
    ASSERT_TRUE(formats::WritePng((b / "Quorin9.png").string(), image, &error)) << error;
    // Quorin9 exists only in b; --subset ignores it, while a full compare reports it and exits 1.
    EXPECT_EQ(RunProgram(Compare(a, b) + " --subset").exitCode, 0);
    EXPECT_EQ(RunProgram(Compare(a, b)).exitCode, 1);
}

TEST(FrameReplayErrors, BadLogsAndFoldersAreRefusedWithAReason) {
    testing_support::TempFolder folder;
    const fs::path game = folder.Path() / "game";
    fs::create_directories(game);
    const std::string magic = "QUORIN-FRAMELOG 1\n";
    struct Case {
        const char* name;
        std::string log;  // empty: no file
        const char* expected;
    };
    // The length argument keeps the embedded zero bytes, which a plain literal would cut off at
    // the first zero.
    const std::string init{"\x02\x00\x10\x00\x00\x00", 6};
    const std::vector<Case> cases = {
        {"missing", "", "cannot read the frame log"},
        {"not a log", "PNG\r\n", "is not a frame log"},
        {"cut header", magic + std::string("\x02\x00\x10", 3), "cut off at byte"},
        {"cut payload", magic + init + std::string(8, '\0'), "cut off at byte"},
        {"unknown record", magic + std::string("\x63\x00\x00\x00\x00\x00", 6), "unknown record 99"},
        {"short record", magic + std::string("\x1E\x00\x04\x00\x00\x00", 6) + std::string(4, '\0'),
         "damaged record 30"},
    };
    // Each case gets its own log and output names, since a replay refuses an output folder that
    // already exists.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path log = folder.Path() / ("log" + std::to_string(index));
        const fs::path out = folder.Path() / ("out" + std::to_string(index++));
        if (!c.log.empty()) WriteText(log, c.log);
        const ProgramRun run = RunProgram(Replay(log, game, out));
        // Every refused log exits with 2 and names its reason.
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    }
    // An output folder that exists already is never written into.
    WriteText(folder.Path() / "good.log", magic);
    fs::create_directories(folder.Path() / "taken");
    // The log holds only the magic line and the output folder already exists; the replay exits
    // with 2 and says the folder exists already.
    const ProgramRun taken = RunProgram(Replay(folder.Path() / "good.log", game, folder.Path() / "taken"));
    EXPECT_EQ(taken.exitCode, 2);
    EXPECT_NE(taken.output.find("exists already"), std::string::npos) << taken.output;
}

}  // namespace
