// Screenshots: the stored bytes for each back-buffer format, the header, the numbering through
// [Display] ScreenShot, the SShots folder, failures and kills that leave no file and no new number,
// a link under the name replaced rather than followed, the PNG copy, and the entry bound from
// Q_DDraw2.so.
#include <filesystem>
#include <fstream>

#include <signal.h>
#include <sys/resource.h>

#include "display_test_support.h"
#include "drivers/export_binding.h"
#include "formats/png.h"
#include "formats/whole_file.h"
#include "kill_rounds.h"
#include "platform/library.h"
#include "platform/profile.h"
#include "screenshot.h"

namespace display_test {
namespace {

namespace fs = std::filesystem;
using display::PixelKind;

// Reads the whole file into bytes; a missing file yields an empty vector, so the size checks after
// it fail instead of throwing.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns -1 when [Display] ScreenShot is absent, which tells "never written" apart from a stored
// 0; the stored value is the number of the last picture, and the next file takes that number plus
// one.
int32_t Counter() { return platform::ProfileGetInt("Display", "ScreenShot", -1, display::SettingsFilePath()); }

class ScreenshotTest : public EngineTest {
protected:
    // Each test starts with the SShots folder present; the tests about a missing or differently
    // cased folder remove it first.
    void SetUp() override { fs::create_directory("SShots"); }
    // Writes the raw value in the back buffer's own format, so 16-bit cases pass 5-6-5 or 5-5-5
    // words and the 32-bit case passes 0xXXRRGGBB.
    static void SetPixel(int32_t x, int32_t y, uint32_t value) { display::TheEngine().backBuffer.View().Set(x, y, value); }
};

// The expected bytes for a 4 x 2 picture: the 24 bytes that follow the 128-byte header.
struct FormatCase {
    PixelKind kind;
    int32_t bits;
    uint32_t pixels[8];   // 4 x 2, row by row
    uint8_t stored[24];   // blue, green, red per pixel, top row first
};

// White, red, green, blue, then mixed values whose low channel bits must not be repeated.
const FormatCase kFormats[] = {
    {PixelKind::k565, 16, {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x1234, 0x0000, 0x0821, 0x8410},
     {0xF8, 0xFC, 0xF8, 0x00, 0x00, 0xF8, 0x00, 0xFC, 0x00, 0xF8, 0x00, 0x00,
      0xA0, 0x44, 0x10, 0x00, 0x00, 0x00, 0x08, 0x04, 0x08, 0x80, 0x80, 0x80}},
    {PixelKind::k555, 16, {0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x1234, 0x0000, 0x0421, 0x4210},
     {0xF8, 0xF8, 0xF8, 0x00, 0x00, 0xF8, 0x00, 0xF8, 0x00, 0xF8, 0x00, 0x00,
      0xA0, 0x88, 0x20, 0x00, 0x00, 0x00, 0x08, 0x08, 0x08, 0x80, 0x80, 0x80}},
    // The byte above red is not part of the colour.
    {PixelKind::k8888, 32, {0x00FFFFFF, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xAB123456, 0x00000000, 0x00010203, 0xFF808080},
     {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00,
      0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x03, 0x02, 0x01, 0x80, 0x80, 0x80}},
};

// Each format writes Quorin1.QSA after the counter is reset to 0; the engine is unloaded at the
// end so that the next Start can pick another pixel format.
TEST_F(ScreenshotTest, StoresEachBackBufferFormatAsItsTwentyFourBitPixels) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.bits);
        Start(4, 2, c.kind);
        for (int32_t i = 0; i < 8; ++i) SetPixel(i % 4, i / 4, c.pixels[i]);
        fs::remove("SShots/Quorin1.QSA");
        platform::ProfileWriteInt("Display", "ScreenShot", 0, display::SettingsFilePath());
        display::Screenshot();

        const std::vector<uint8_t> file = ReadBytes("SShots/Quorin1.QSA");
        ASSERT_EQ(file.size(), 128u + 24u);
        // Header: the three letters, 1, the bit count 24, then width 4 and height 2 as
        // little-endian 16-bit values.
        const uint8_t fixed[] = {'Q', 'S', 'A', 1, 24, 4, 0, 2, 0};
        EXPECT_TRUE(std::equal(std::begin(fixed), std::end(fixed), file.begin()));
        const std::string description = "Screenshot 1 (4 X 2 X " + std::to_string(c.bits) + " bpp)";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 9)), description);
        // The description is NUL-padded up to offset 128, where the pixel rows begin.
        for (size_t i = 9 + description.size(); i < 128; ++i) ASSERT_EQ(file[i], 0) << i;
        EXPECT_TRUE(std::equal(std::begin(c.stored), std::end(c.stored), file.begin() + 128));
        display::UnloadGraphicsEngine();
    }
}

// Killed while it writes a screenshot, the game leaves the whole picture or none under its name.
TEST_F(ScreenshotTest, AScreenshotKilledHalfwayLeavesNoCutOffPicture) {
    // 921728 = 128 + 640 x 480 x 3, the only size a finished picture can have.
    Start(640, 480);
    const auto figures = testing_support::RunKillRounds(
        30, 34,
        [] {
            // Every round empties the folder and resets the counter, so each round writes Quorin1
            // afresh.
            for (const auto& entry : fs::directory_iterator("SShots")) fs::remove(entry.path());
            platform::ProfileWriteInt("Display", "ScreenShot", 0, display::SettingsFilePath());
        },
        [] { display::Screenshot(); },
        []() -> std::string {
            for (const auto& entry : fs::directory_iterator("SShots")) {
                // Only .QSA names are checked; a leftover temporary under another extension is not
                // a cut-off picture under the real name.
                if (entry.path().extension() != ".QSA") continue;
                if (fs::file_size(entry.path()) != 921728u)
                    return entry.path().filename().string() + " is " + std::to_string(fs::file_size(entry.path())) + " bytes";
            }
            return "";
        });
    // Requires that at least one round was killed in time; otherwise the check above never saw a
    // kill during the write.
    EXPECT_GT(figures.killedInTime, 0);
}

TEST_F(ScreenshotTest, A640By480ScreenshotHasItsSizeAndSides) {
    Start(640, 480);
    display::Screenshot();
    const std::vector<uint8_t> file = ReadBytes("SShots/Quorin1.QSA");
    EXPECT_EQ(file.size(), 921728u);
    ASSERT_GE(file.size(), 9u);
    // Width 0x0280 = 640 and height 0x01E0 = 480, little-endian.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 5, file.begin() + 9), (std::vector<uint8_t>{0x80, 0x02, 0xE0, 0x01}));
    // The clip extent limits drawing, not the picture.
    display::PushClipRegion(10, 10);
    display::Screenshot();
    EXPECT_EQ(fs::file_size("SShots/Quorin2.QSA"), 921728u);
}

// The counter key does not exist yet, so the first picture is number 1 and the key is then created
// holding 1.
TEST_F(ScreenshotTest, NumbersCountUpFromTheSettingAndReplaceAnOldFileOfTheNextNumber) {
    Start(8, 8);
    EXPECT_FALSE(platform::ProfileHasKey("Display", "ScreenShot", display::SettingsFilePath()));
    display::Screenshot();
    EXPECT_TRUE(fs::exists("SShots/Quorin1.QSA"));
    EXPECT_EQ(Counter(), 1);
    display::Screenshot();
    EXPECT_TRUE(fs::exists("SShots/Quorin2.QSA"));
    EXPECT_EQ(Counter(), 2);

    // With the counter at 41 the next number is 42; the 5000-byte file under that name is
    // overwritten, leaving 128 + 8 x 8 x 3 = 320 bytes.
    platform::ProfileWriteInt("Display", "ScreenShot", 41, display::SettingsFilePath());
    WriteFile("SShots/Quorin42.QSA", std::vector<uint8_t>(5000, 0xEE));
    display::Screenshot();
    EXPECT_EQ(fs::file_size("SShots/Quorin42.QSA"), 128u + 8 * 8 * 3);
    EXPECT_EQ(Counter(), 42);
}

// Only a lowercase folder exists, yet the picture lands in it, so the folder lookup ignores letter
// case.
TEST_F(ScreenshotTest, TheFolderIsFoundWhateverItsLetterCase) {
    fs::remove("SShots");
    fs::create_directory("sshots");
    Start(8, 8);
    display::Screenshot();
    EXPECT_TRUE(fs::exists("sshots/Quorin1.QSA"));
    EXPECT_EQ(Counter(), 1);
}

// With no folder nothing is written and no folder is created, but reading the counter stores its
// default 0.
TEST_F(ScreenshotTest, WithoutAFileNothingIsLeftAndTheNumberStays) {
    // No folder: the first read still writes the counter's default.
    fs::remove("SShots");
    Start(8, 8);
    display::Screenshot();
    EXPECT_EQ(Counter(), 0);
    EXPECT_FALSE(fs::exists("SShots"));

    // A file that cannot be written in full (the size limit below the picture's) leaves nothing,
    // not even its temporary, rather than a cut-off picture.
    fs::create_directory("SShots");
    {
        // SIGXFSZ is ignored so that writing past RLIMIT_FSIZE makes the write fail instead of
        // killing the test process; both the limit and the handler are restored straight
        // afterwards.
        struct sigaction ignore {}, previous {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &previous);
        struct rlimit before {};
        ::getrlimit(RLIMIT_FSIZE, &before);
        struct rlimit small = before;
        // 100 bytes is below even the 128-byte header, so the write cannot complete.
        small.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &small);
        display::Screenshot();
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::sigaction(SIGXFSZ, &previous, nullptr);
    }
    // An empty folder means neither the picture nor its temporary survived, and the counter keeps
    // 0, so the next picture reuses number 1.
    EXPECT_TRUE(fs::is_empty("SShots"));
    EXPECT_EQ(Counter(), 0);
    display::Screenshot();
    EXPECT_EQ(fs::file_size("SShots/Quorin1.QSA"), 128u + 8u * 8u * 3u);
    EXPECT_EQ(Counter(), 1);

    // A link under the next name is replaced by the picture; the file it pointed to is left alone.
    {
        // The block closes the stream, so "kept" is flushed before its size is checked.
        std::ofstream("elsewhere.txt") << "kept";
    }
    // The counter is 1, so the next picture is Quorin2, the name the link occupies.
    fs::create_symlink(fs::absolute("elsewhere.txt"), "SShots/Quorin2.QSA");
    display::Screenshot();
    EXPECT_FALSE(fs::is_symlink("SShots/Quorin2.QSA"));
    EXPECT_EQ(fs::file_size("SShots/Quorin2.QSA"), 128u + 8u * 8u * 3u);
    // The target keeps its 4 bytes, showing that the write did not go through the link.
    EXPECT_EQ(fs::file_size("elsewhere.txt"), 4u);
    fs::remove("elsewhere.txt");
    fs::remove("SShots/Quorin2.QSA");
    // Resets the counter so the check after unloading can see that it did not move.
    platform::ProfileWriteInt("Display", "ScreenShot", 1, display::SettingsFilePath());

    // No started engine: nothing at all.
    display::UnloadGraphicsEngine();
    display::Screenshot();
    EXPECT_FALSE(fs::exists("SShots/Quorin2.QSA"));
    EXPECT_EQ(Counter(), 1);
}

// The first picture is written with no PNG setting; it leaves no PNG and stores ScreenShotPNG as
// 0.
TEST_F(ScreenshotTest, ThePngSettingAddsAPngOfTheSamePicture) {
    Start(3, 2, PixelKind::k565);
    display::Screenshot();
    EXPECT_FALSE(fs::exists("SShots/Quorin1.png"));
    EXPECT_EQ(platform::ProfileGetInt("Display", "ScreenShotPNG", -1, display::SettingsFilePath()), 0);

    platform::ProfileWriteInt("Display", "ScreenShotPNG", 1, display::SettingsFilePath());
    // 5-6-5 values; the first, white, widens to 0xF8 red and 0xFC green, checked at the end.
    const uint32_t values[] = {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x1234, 0x0000};
    for (int32_t i = 0; i < 6; ++i) SetPixel(i % 3, i / 3, values[i]);
    display::Screenshot();
    formats::RgbaImage png;
    std::string error;
    ASSERT_TRUE(formats::ReadPng("SShots/Quorin2.png", &png, &error)) << error;
    ASSERT_EQ(png.width, 3u);
    ASSERT_EQ(png.height, 2u);
    const std::vector<uint8_t> qsa = ReadBytes("SShots/Quorin2.QSA");
    ASSERT_EQ(qsa.size(), 128u + 18u);
    // The PNG holds RGBA while the QSA holds blue, green, red, so the channel order is reversed
    // and alpha is always 0xFF.
    for (size_t p = 0; p < 6; ++p) {
        EXPECT_EQ(png.rgba[p * 4 + 0], qsa[128 + p * 3 + 2]) << p;
        EXPECT_EQ(png.rgba[p * 4 + 1], qsa[128 + p * 3 + 1]) << p;
        EXPECT_EQ(png.rgba[p * 4 + 2], qsa[128 + p * 3 + 0]) << p;
        EXPECT_EQ(png.rgba[p * 4 + 3], 0xFF) << p;
    }
    EXPECT_EQ(png.rgba[0], 0xF8);
    EXPECT_EQ(png.rgba[1], 0xFC);
}

// Loads the game's display library and calls its exported entries, so the picture comes from the
// library's own engine instance.
TEST(ScreenshotLibraryTest, TheBoundEntryWritesTheLibrarysOwnFrame) {
    const std::string path = std::string(std::getenv("QUORIN_GAME_DIR")) + "/Q_DDraw2.so";
    platform::Library* library = platform::LoadLibrary(path);
    ASSERT_NE(library, nullptr) << platform::LibraryError();
    // A temporary current folder gives the library's screenshot a fresh SShots and counter.
    testing_support::TempFolder folder;
    testing_support::ScopedCurrentFolder current(folder.Path());
    fs::create_directory("SShots");

    int32_t mode = drivers::kDisplayModeWindowed, w = 32, h = 16;
    // A 32 x 16 windowed engine whose file header reports 16 bpp.
    ASSERT_NE(drivers::BindExport(library, drivers::kInitGraphicsEngine)(&mode, &w, &h, 0, "Quorin"), nullptr);
    drivers::BindExport(library, drivers::kClearViewport)();
    drivers::BindExport(library, drivers::kScreenshot)();
    EXPECT_EQ(drivers::BindExport(library, drivers::kUnloadGraphicsEngine)(), 1);
    platform::FreeLibrary(library);

    const std::vector<uint8_t> file = ReadBytes("SShots/Quorin1.QSA");
    ASSERT_EQ(file.size(), 128u + 32 * 16 * 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 9)), "Screenshot 1 (32 X 16 X 16 bpp)");
    // The viewport was cleared, so every stored pixel byte is zero.
    EXPECT_TRUE(std::all_of(file.begin() + 128, file.end(), [](uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace display_test
