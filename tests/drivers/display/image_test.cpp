// Images: PC1 read without stalling, PIC and BMP converted to PC1 once, missing and damaged files
// remembered, surface sizes for textures, maintenance, and forgetting.
#include <chrono>
#include <thread>

#include "display_test_support.h"
#include "formats/whole_file.h"
#include "image_cache.h"
#include "pc1_format.h"
#include "platform/clock.h"
#include "storage/cfs.h"

namespace display_test {
namespace {

using display::ImageAt;
using display::PixelKind;

// Ensure until the read has finished one way or the other; the loop only waits for the disk.
int32_t EnsureSettled(int32_t group, int32_t number) {
    // Polls up to 10000 times, sleeping between tries, so the background read can finish. It
    // returns 1 when the picture loaded, 0 when the entry was marked missing, and -1 when neither
    // happened within the limit.
    for (int i = 0; i < 10000; ++i) {
        if (display::Ensure(group, number) == 1) return 1;
        // Ensure returns something other than 1 both while a read is pending and after it failed,
        // so only the entry's state tells the two apart.
        if (ImageAt(group, number)->state == display::kImageMissing) return 0;
        platform::SleepFor(1, false);
    }
    return -1;
}

// Pictures are looked up under the current folder as ARTDIR/<group>/<number>.<extension>. For
// example, group 2, number 9 and "PC1" give ARTDIR/2/9.PC1.
std::filesystem::path ArtPath(int32_t group, int32_t number, const char* extension) {
    return std::filesystem::current_path() / "ARTDIR" / std::to_string(group) /
           (std::to_string(number) + "." + extension);
}

// PC1 file from run words, with the header fields the tests vary.
std::vector<uint8_t> Pc1File(int32_t width, int32_t height, const std::vector<uint16_t>& runs, uint32_t version = 1,
                             uint32_t runBytes = UINT32_MAX) {
    // The header puts the magic at 0, width at 4, height at 8, creator at 12 (left zero here; the
    // conversion tests fill it in), the run byte count at 16 and the version at 20. Run words
    // follow, little-endian. Passing runBytes lets a test make the count disagree with the data.
    std::vector<uint8_t> file(formats::kPc1HeaderSize, 0);
    std::memcpy(file.data(), "PC1f", 4);
    formats::StoreI32(file.data() + 4, width);
    formats::StoreI32(file.data() + 8, height);
    formats::StoreU32(file.data() + 16, runBytes == UINT32_MAX ? static_cast<uint32_t>(runs.size() * 2) : runBytes);
    formats::StoreU32(file.data() + 20, version);
    for (uint16_t word : runs) {
        file.push_back(static_cast<uint8_t>(word));
        file.push_back(static_cast<uint8_t>(word >> 8));
    }
    return file;
}

// 5 x 2: a transparent pair, three literals; then a literal and a transparent rest.
const std::vector<uint16_t> kRuns = {0x8002, 0x4003, 0xF800, 0x07E0, 0x001F, 0xC000, 0x4001, 0xFFFF, 0x8004, 0xC000, 0};

class ImageTest : public EngineTest {};

// Each pass starts the engine with a different back buffer format and loads the same file, so the
// surface must hold the 565 run colours converted to that format. For 8888 the channels are only
// shifted into place, so 0xFFFF becomes 0xF8FCF8 with the low bits zero.
TEST_F(ImageTest, Pc1PicturesLoadIntoSurfacesInTheBackBufferFormat) {
    WriteFile(ArtPath(2, 9, "PC1"), Pc1File(5, 2, kRuns));
    const struct {
        PixelKind kind;
        uint32_t red, green, blue, white;
    } cases[] = {{PixelKind::k565, 0xF800, 0x07E0, 0x001F, 0xFFFF},
                 {PixelKind::k555, 0x7C00, 0x03E0, 0x001F, 0x7FFF},
                 {PixelKind::k8888, 0xF80000, 0x00FC00, 0x0000F8, 0xF8FCF8}};
    for (const auto& c : cases) {
        Start(8, 8, c.kind);
        ASSERT_EQ(EnsureSettled(2, 9), 1);
        const display::ImageEntry* image = ImageAt(2, 9);
        EXPECT_EQ(image->width, 8);  // 5 rounded up to a multiple of 4
        EXPECT_EQ(image->height, 2);
        EXPECT_EQ(image->state, display::kImageUsedCounter);
        EXPECT_FALSE(image->texture);
        display::PixelView view = const_cast<display::ImageEntry*>(image)->surface.View();
        // Trace of kRuns: 0x8002 leaves columns 0 and 1 transparent, 0x4003 copies the next three
        // words into columns 2 to 4, and 0xC000 ends the row. Row 1 gets one literal 0xFFFF and
        // then four transparent pixels. Columns 5 to 7 exist only because of the rounding up, and
        // they stay 0.
        const uint32_t expected[2][8] = {{0, 0, c.red, c.green, c.blue, 0, 0, 0}, {c.white, 0, 0, 0, 0, 0, 0, 0}};
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(view.Get(x, y), expected[y][x]) << x << "," << y;
        // Unloading the engine between passes clears the single entry, so the next format reads
        // the file again.
        ASSERT_EQ(display::LoadedImages().size(), 1u);
        display::UnloadGraphicsEngine();
    }
}

// 24-bit rows, blue-green-red: black, then red, green, blue with low bits that 5-6-5 drops.
const uint8_t kPictureRows[2][9] = {{0, 0, 0, 0x07, 0x03, 0xFF, 0x00, 0xFF, 0x00},
                                    {0xFF, 0x00, 0x00, 0, 0, 0, 0x10, 0x20, 0x30}};
// This is the expected encoding of kPictureRows. Black becomes a transparent run (0x8001), and
// every other pixel becomes a 5-6-5 literal with its low bits dropped, so red 0xFF, green 0x03,
// blue 0x07 gives 0xF800. Word 9 works out as 0x30>>3<<11 = 0x3000, 0x20>>2<<5 = 0x100 and 0x10>>3
// = 2, giving 0x3102.
const std::vector<uint16_t> kPictureRuns = {0x8001, 0x4002, 0xF800, 0x07E0, 0xC000,
                                            0x4001, 0x001F, 0x8001, 0x4001, (0x30 >> 3 << 11) | (0x20 >> 2 << 5) | (0x10 >> 3),
                                            0xC000, 0};

// Checks only the 3 x 2 picture area. The PIC and BMP tests share it because both convert the same
// rows.
void ExpectPictureSurface(const display::ImageEntry& image) {
    display::PixelView view = const_cast<display::ImageEntry&>(image).surface.View();
    EXPECT_EQ(view.Get(0, 0), 0u);
    EXPECT_EQ(view.Get(1, 0), 0xF800u);
    EXPECT_EQ(view.Get(2, 0), 0x07E0u);
    EXPECT_EQ(view.Get(0, 1), 0x001Fu);
    EXPECT_EQ(view.Get(1, 1), 0u);
    EXPECT_EQ(view.Get(2, 1), static_cast<uint32_t>(kPictureRuns[9]));
}

TEST_F(ImageTest, PicPicturesAreConvertedToPc1OnceAndThenReadAsPc1) {
    // The two 9-byte rows are copied in order, so CFSSaveRLEBitmap receives a 3 x 2 picture of
    // 24-bit pixels.
    std::vector<uint8_t> raw(&kPictureRows[0][0], &kPictureRows[0][0] + sizeof kPictureRows);
    StoreRecord record{};
    record.rawSize = static_cast<int32_t>(raw.size());
    record.width = 3;
    record.height = 2;
    record.raw = raw.data();
    std::filesystem::create_directories(ArtPath(4, 20, "PIC").parent_path());
    CFSSaveRLEBitmap(ArtPath(4, 20, "PIC").string().c_str(), &record);
    Start(8, 8);
    // Unlike a PC1 read, converting a PIC happens inside Ensure itself, so 1 comes back at once
    // without polling.
    ASSERT_EQ(display::Ensure(4, 20), 1);  // converted in the same call
    ExpectPictureSurface(*ImageAt(4, 20));

    const auto pc1 = formats::ReadWholeFile(ArtPath(4, 20, "PC1").string());
    ASSERT_TRUE(pc1.has_value());
    std::vector<uint8_t> expected = Pc1File(3, 2, kPictureRuns);
    // The written PC1 must equal a hand-built file except for the creator field at offset 12,
    // which records the PIC source.
    formats::StoreU32(expected.data() + 12, formats::kPc1CreatorFromPic);
    EXPECT_EQ(*pc1, expected);

    // From now on the PC1 file is what loads.
    std::filesystem::remove(ArtPath(4, 20, "PIC"));
    // Forgetting drops the entry, so the next Ensure looks for a file again. With the PIC removed,
    // only the PC1 written above can supply the picture, and it arrives through the waiting read.
    display::ForgetImageOrSetZoom(4, 20);
    ASSERT_EQ(EnsureSettled(4, 20), 1);
    ExpectPictureSurface(*ImageAt(4, 20));
}

std::vector<uint8_t> Bmp24(int32_t width, int32_t height, const uint8_t* rowsFromTop, bool topDown = false) {
    // Each row is padded to a multiple of 4 bytes: width 3 gives 9 bytes of pixels and a stride of
    // 12.
    const size_t rowBytes = static_cast<size_t>(width) * 3, stride = (rowBytes + 3) & ~size_t{3};
    // The 54 bytes are the 14-byte file header and the 40-byte info header. The fields set are the
    // data offset, info size, width, signed height, one plane and 24 bits per pixel; compression
    // stays 0.
    std::vector<uint8_t> file(54, 0);
    file[0] = 'B';
    file[1] = 'M';
    formats::StoreU32(file.data() + 10, 54);
    formats::StoreU32(file.data() + 14, 40);
    formats::StoreI32(file.data() + 18, width);
    // A negative height marks top-down row order; a positive one means the rows are stored bottom
    // row first.
    formats::StoreI32(file.data() + 22, topDown ? -height : height);
    formats::StoreU16(file.data() + 26, 1);
    formats::StoreU16(file.data() + 28, 24);
    for (int32_t i = 0; i < height; ++i) {
        // For a bottom-up file, the i-th stored row is picture row height-1-i; with height 2 the
        // first row written is row 1.
        const int32_t row = topDown ? i : height - 1 - i;
        const size_t at = file.size();
        // The padding bytes are 0xAB, so any padding the converter read by mistake would show up
        // as a wrong colour.
        file.resize(at + stride, 0xAB);  // padding that must not show
        std::memcpy(file.data() + at, rowsFromTop + static_cast<size_t>(row) * rowBytes, rowBytes);
    }
    // The file size field at offset 2 is filled only after all rows are appended, when the final
    // length is known.
    formats::StoreU32(file.data() + 2, static_cast<uint32_t>(file.size()));
    return file;
}

TEST_F(ImageTest, BmpPicturesThreePixelsWideConvertRowByRow) {
    WriteFile(ArtPath(5, 1, "BMP"), Bmp24(3, 2, &kPictureRows[0][0]));
    // Number 2 is the same picture stored top-down, so both row orders must give identical
    // surfaces and identical PC1 files.
    WriteFile(ArtPath(5, 2, "BMP"), Bmp24(3, 2, &kPictureRows[0][0], true));
    Start(8, 8);
    for (int32_t number : {1, 2}) {
        ASSERT_EQ(display::Ensure(5, number), 1) << number;
        ExpectPictureSurface(*ImageAt(5, number));
        const auto pc1 = formats::ReadWholeFile(ArtPath(5, number, "PC1").string());
        ASSERT_TRUE(pc1.has_value());
        std::vector<uint8_t> expected = Pc1File(3, 2, kPictureRuns);
        formats::StoreU32(expected.data() + 12, formats::kPc1CreatorFromBmp);
        EXPECT_EQ(*pc1, expected) << number;
    }
}

TEST_F(ImageTest, WideRowsAreCutIntoRunsThatFitTheirCount) {
    const int32_t width = 20000;
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3, 0x80);
    // This is one row of 20000 grey pixels. A literal's count field tops out at 0x3FFF = 16383, so
    // the first run must stop there and the remaining 3617 pixels follow in further runs.
    const std::vector<uint8_t> file = display::EncodePc1(width, 1, row.data(), row.size(), 0);
    display::Pc1Picture picture;
    ASSERT_TRUE(display::ParsePc1(file.data(), file.size(), &picture));
    EXPECT_EQ(formats::LoadU16(picture.runs), 0x4000 | 0x3FFF);
    display::MemorySurface surface;
    ASSERT_TRUE(surface.Allocate(width, 1, PixelKind::k565));
    display::DecodePc1(picture, surface.View());
    // Grey 0x80 in every channel gives 0x8000 | 0x400 | 0x10 = 0x8410. Checking every column shows
    // that no pixel is lost or repeated where the runs split.
    for (int32_t x = 0; x < width; ++x) ASSERT_EQ(surface.View().Get(x, 0), 0x8410u) << x;
}

TEST_F(ImageTest, MissingAndDamagedPicturesAreRememberedUntilForgotten) {
    std::vector<uint8_t> eightBit = Bmp24(3, 2, &kPictureRows[0][0]);
    // Offset 28 is the bits-per-pixel field; setting it to 8 gives a bitmap the converter must
    // refuse.
    formats::StoreU16(eightBit.data() + 28, 8);
    std::vector<uint8_t> shortBmp = Bmp24(3, 2, &kPictureRows[0][0]);
    // Dropping 4 bytes cuts the last stored row short.
    shortBmp.resize(shortBmp.size() - 4);
    std::vector<uint8_t> badMagic = Pc1File(5, 2, kRuns);
    badMagic[3] = 'g';
    std::vector<uint8_t> cutHeader = Pc1File(5, 2, kRuns);
    // Twenty bytes stop the header just before the version field at offset 20.
    cutHeader.resize(20);
    const struct {
        const char* what;
        const char* extension;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"version 2", "PC1", Pc1File(5, 2, kRuns, 2)},
        {"wrong magic", "PC1", badMagic},
        {"header cut off", "PC1", cutHeader},
        {"zero width", "PC1", Pc1File(0, 2, kRuns)},
        {"negative height", "PC1", Pc1File(5, -2, kRuns)},
        {"absurd size", "PC1", Pc1File(1 << 20, 1 << 20, kRuns)},
        {"8-bit bitmap", "BMP", eightBit},
        {"bitmap cut off", "BMP", shortBmp},
        {"not a bitmap", "BMP", std::vector<uint8_t>(60, 'x')},
        {"not a stored file", "PIC", std::vector<uint8_t>(60, 'x')},
    };
    // Each bad file gets its own number in group 6, counted from 1 in case order. The "version 2"
    // file is therefore number 1, which is reused below.
    Start(8, 8);
    int32_t number = 1;
    for (const auto& c : cases) {
        WriteFile(ArtPath(6, number, c.extension), c.bytes);
        EXPECT_EQ(EnsureSettled(6, number), 0) << c.what;
        EXPECT_EQ(ImageAt(6, number)->state, display::kImageMissing) << c.what;
        ++number;
    }
    // A file that is not there is looked for once, then remembered as missing.
    EXPECT_EQ(display::Ensure(6, 500), 0);
    WriteFile(ArtPath(6, 500, "PC1"), Pc1File(5, 2, kRuns));
    EXPECT_EQ(display::Ensure(6, 500), 0);
    display::ForgetImageOrSetZoom(6, 500);
    EXPECT_EQ(EnsureSettled(6, 500), 1);
    // A version-2 file stays missing until forgotten, then the repaired file loads.
    WriteFile(ArtPath(6, 1, "PC1"), Pc1File(5, 2, kRuns));
    EXPECT_EQ(display::Ensure(6, 1), 0);
    display::ForgetImageOrSetZoom(6, 1);
    EXPECT_EQ(EnsureSettled(6, 1), 1);
    // Out of range: nothing to load, nothing touched.
    for (auto [group, number] : {std::pair{-1, 1}, {16, 1}, {0, -1}, {0, 1024}}) {
        EXPECT_EQ(display::Ensure(group, number), 0);
        display::ForgetImageOrSetZoom(group, number);
    }
}

// Every case must still load, with writes kept inside the picture. firstPixel is the value at
// (0,0) traced from each case's runs.
TEST_F(ImageTest, LyingRunDataIsDecodedInsideThePicture) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t firstPixel;
    } cases[] = {
        {"runs wider than the picture", Pc1File(2, 2, {0x4005, 1, 2, 3, 4, 5, 0x8FFF, 0x4001, 6, 0xC000, 0x4001, 7, 0}), 1},
        {"more rows than the picture", Pc1File(1, 1, {0x4001, 9, 0xC000, 0x4001, 9, 0xC000, 0x4001, 9, 0}), 9},
        {"size field beyond the file", Pc1File(2, 1, {0x4002, 3, 4}, 1, 100000), 3},
        {"literal cut off by the file", Pc1File(2, 1, {0x4005, 8}), 8},
        {"no end word", Pc1File(2, 1, {0x4001, 5}), 5},
        {"tag-less word", Pc1File(2, 1, {0x0005, 0x4001, 5}), 0},
    };
    Start(8, 8);
    int32_t number = 1;
    for (const auto& c : cases) {
        WriteFile(ArtPath(7, number, "PC1"), c.bytes);
        ASSERT_EQ(EnsureSettled(7, number), 1) << c.what;
        EXPECT_EQ(ImageAt(7, number)->surface.View().Get(0, 0), c.firstPixel) << c.what;
        ++number;
    }
    // Columns beyond the picture but inside the rounded-up surface stay transparent.
    EXPECT_EQ(ImageAt(7, 1)->surface.View().Get(2, 0), 0u);
    EXPECT_EQ(ImageAt(7, 1)->surface.View().Get(0, 1), 7u);
}

TEST_F(ImageTest, TexturesGetPowerOfTwoSurfaces) {
    // Group 0 number 150 and group 3 number 439 are treated as textures, and group 3 number 440 as
    // a plain picture.
    WriteFile(ArtPath(0, 150, "PC1"), Pc1File(5, 3, {0x4001, 1, 0}));
    WriteFile(ArtPath(3, 439, "PC1"), Pc1File(33, 17, {0x4001, 1, 0}));
    WriteFile(ArtPath(3, 440, "PC1"), Pc1File(33, 17, {0x4001, 1, 0}));
    Start(8, 8);
    ASSERT_EQ(EnsureSettled(0, 150), 1);
    ASSERT_EQ(EnsureSettled(3, 439), 1);
    ASSERT_EQ(EnsureSettled(3, 440), 1);
    const display::ImageEntry* particle = ImageAt(0, 150);
    EXPECT_TRUE(particle->texture);
    EXPECT_FALSE(particle->drawnAsTexture);
    // Texture surfaces round up to powers of two, so 5 x 3 becomes 8 x 4, and textureScaleX is 1
    // over the surface width.
    EXPECT_EQ(particle->width, 8);
    EXPECT_EQ(particle->height, 4);
    EXPECT_FLOAT_EQ(particle->textureScaleX, 1.0f / 8);
    const display::ImageEntry* quad = ImageAt(3, 439);
    EXPECT_TRUE(quad->drawnAsTexture);
    // 33 x 17 rounds up to 64 x 32. The plain picture at 440 only rounds its width to a multiple
    // of 4, giving 36, and keeps height 17.
    EXPECT_EQ(quad->width, 64);
    EXPECT_EQ(quad->height, 32);
    const display::ImageEntry* plain = ImageAt(3, 440);
    EXPECT_FALSE(plain->texture);
    EXPECT_EQ(plain->width, 36);
    EXPECT_EQ(plain->height, 17);
}

TEST_F(ImageTest, MaintenanceReleasesOneUnusedImagePerStep) {
    for (int32_t number : {1, 2, 3}) WriteFile(ArtPath(8, number, "PC1"), Pc1File(5, 2, kRuns));
    Start(8, 8);
    for (int32_t number : {1, 2, 3}) ASSERT_EQ(EnsureSettled(8, number), 1);
    // After 9999 steps, images 1 and 2 are one step from release. Image 3 was used again at step
    // 4000, so its count is still far above zero.
    for (int step = 0; step < 9999; ++step) {
        display::ImageMaintenanceStep(false);
        if (step == 4000) display::Ensure(8, 3);  // used again: counts down from 10000 anew
    }
    EXPECT_EQ(display::LoadedImages().size(), 3u);
    display::ImageMaintenanceStep(false);  // images 1 and 2 reach 0; one goes per step
    EXPECT_EQ(display::LoadedImages().size(), 2u);
    display::ImageMaintenanceStep(false);
    EXPECT_EQ(display::LoadedImages().size(), 1u);
    // A released entry goes back to state 0 with its pixel bytes freed, but ImageAt can still
    // reach it.
    EXPECT_EQ(ImageAt(8, 1)->state, 0);
    EXPECT_TRUE(ImageAt(8, 1)->surface.bytes.empty());
    // Under memory pressure the least used image below 9500 goes at once.
    display::ImageMaintenanceStep(true);
    EXPECT_EQ(display::LoadedImages().size(), 0u);
    // A released image loads again on its next use.
    EXPECT_EQ(EnsureSettled(8, 1), 1);
}

TEST_F(ImageTest, UnloadCancelsReadsStillRunning) {
    std::vector<uint16_t> runs;
    // Each of the 500 rows is one literal of 1000 pixels, about 1 MB of run data per file. This
    // makes the reads take long enough to be in progress when the engine unloads right after.
    for (int row = 0; row < 500; ++row) {
        runs.push_back(0x4000 | 1000);
        runs.insert(runs.end(), 1000, 0x1234);
        runs.push_back(0xC000);
    }
    runs.push_back(0);
    for (int32_t number = 1; number <= 4; ++number) WriteFile(ArtPath(9, number, "PC1"), Pc1File(1000, 500, runs));
    Start(8, 8);
    for (int32_t number = 1; number <= 4; ++number) display::Ensure(9, number);
    // Unloading must return 1 and leave no entries, even with reads outstanding.
    EXPECT_EQ(display::UnloadGraphicsEngine(), 1);
    EXPECT_EQ(display::LoadedImages().size(), 0u);
}

}  // namespace
}  // namespace display_test
