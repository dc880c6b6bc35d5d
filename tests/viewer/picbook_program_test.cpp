// The real PicBook program converting without a window, and the whole path a player takes: a
// screenshot taken headless by the display driver, converted to PNG by PicBook, is the same picture
// as the back buffer it came from, and the PicBook window shows that same picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine.h"
#include "entries.h"
#include "formats/png.h"
#include "formats/qsa.h"
#include "picbook_window.h"
#include "platform/process.h"
#include "temp_folder.h"
#include "viewer_test_support.h"

namespace {

namespace fs = std::filesystem;

// QUORIN_GAME_DIR must be set by the test environment; it is the folder that holds the built
// program.
std::string PicBookProgram() { return std::string(std::getenv("QUORIN_GAME_DIR")) + "/PicBook"; }

// A failed start returns -1, which no successful run of the program gives.
int RunPicBook(const std::vector<std::string>& arguments) {
    const int process = platform::StartProgram(PicBookProgram(), arguments);
    return process > 0 ? platform::WaitProgram(process) : -1;
}

TEST(PicBookProgramTest, ConvertsOnTheCommandLineAndSaysWhyItCannot) {
    testing_support::TempFolder folder;
    const std::string shot = (folder.Path() / "shot.QSA").string();
    viewer_test::WriteBytes(shot, formats::EncodeQsa(viewer_test::Pattern(8, 6), "x"));

    // 54 header bytes plus 8*6*3 = 144 pixel bytes gives 198. Each row is 24 bytes, already a
    // multiple of 4, so there is no row padding.
    EXPECT_EQ(RunPicBook({"--convert", shot, (folder.Path() / "shot.bmp").string()}), 0);
    EXPECT_EQ(viewer_test::ReadBytes(folder.Path() / "shot.bmp").size(), 54u + 8 * 6 * 3);

    // A missing output name exits with 2. A missing input or an unsupported output extension exits
    // with 1 and creates no file.
    EXPECT_EQ(RunPicBook({"--convert", shot}), 2);
    EXPECT_EQ(RunPicBook({"--convert", (folder.Path() / "missing.qsa").string(), (folder.Path() / "m.png").string()}), 1);
    EXPECT_EQ(RunPicBook({"--convert", shot, (folder.Path() / "shot.gif").string()}), 1);
    EXPECT_FALSE(fs::exists(folder.Path() / "m.png"));
    EXPECT_FALSE(fs::exists(folder.Path() / "shot.gif"));
}

TEST(PicBookProgramTest, AWindowedStartRegistersTheAssociationForItsOwnPath) {
    testing_support::TempFolder folder;
    testing_support::ScopedEnvironment data("XDG_DATA_HOME", (folder.Path() / "data").string());
    testing_support::ScopedEnvironment config("XDG_CONFIG_HOME", (folder.Path() / "config").string());
    const std::string shot = (folder.Path() / "shot.qsa").string();
    viewer_test::WriteBytes(shot, formats::EncodeQsa(viewer_test::Pattern(8, 6), "x"));
    // Passing a file without --convert starts the program with its window.
    const int process = platform::StartProgram(PicBookProgram(), {shot});
    ASSERT_GT(process, 0);
    // The window stays open until closed; the entry appears while it starts.
    const fs::path entry = folder.Path() / "data/applications/quorin-picbook.desktop";
    // The folders are checked every 20 ms for up to 20 s, because the window never exits by
    // itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(entry) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The process is stopped and then waited for, so it does not outlive the test.
    kill(process, SIGTERM);
    platform::WaitProgram(process);
    ASSERT_TRUE(fs::exists(entry));
    const std::vector<uint8_t> text = viewer_test::ReadBytes(entry);
    // The Exec line must hold the program's canonical path, with symbolic links and relative parts
    // resolved.
    const std::string expected = "Exec=\"" + fs::canonical(PicBookProgram()).string() + "\" %f";
    EXPECT_NE(std::string(text.begin(), text.end()).find(expected), std::string::npos);
}

// The colour a 5-6-5 pixel stands for, with each channel in the top bits of its byte.
void Expand565(uint16_t p, uint8_t* red, uint8_t* green, uint8_t* blue) {
    *red = static_cast<uint8_t>((p >> 11) << 3);
    *green = static_cast<uint8_t>(((p >> 5) & 0x3F) << 2);
    *blue = static_cast<uint8_t>((p & 0x1F) << 3);
}

TEST(PicBookProgramTest, AHeadlessScreenshotConvertedToPngIsTheFrameAndTheWindowShowsIt) {
    testing_support::TempFolder folder;
    // The screenshot is written into the relative SShots folder, so the current folder is switched
    // to the temporary one.
    testing_support::ScopedCurrentFolder current(folder.Path());
    fs::create_directory("SShots");

    // A frame with a gradient and a few marks, drawn into the driver's own back buffer.
    constexpr int32_t kWidth = 160, kHeight = 120;
    // mode, w and h are passed by address, so the engine can report the settings it actually used.
    int32_t mode = drivers::kDisplayModeWindowed, w = kWidth, h = kHeight;
    ASSERT_NE(display::InitGraphicsEngine(&mode, &w, &h, 0, "Quorin"), nullptr);
    display::PixelView view = display::TheEngine().backBuffer.View();
    // The drawing below assumes 16-bit 5-6-5 pixels.
    ASSERT_EQ(view.kind, display::PixelKind::k565);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            view.Set(x, y, static_cast<uint32_t>(((x * 31 / kWidth) << 11) | ((y * 63 / kHeight) << 5) | ((x + y) & 0x1F)));
    // Two corners are set to pure white (0xFFFF) and pure red (0xF800), so a mirrored or shifted
    // picture shows.
    view.Set(0, 0, 0xFFFF);
    view.Set(kWidth - 1, kHeight - 1, 0xF800);
    // The frame is read back from the buffer, so the comparison uses exactly what the buffer held.
    std::vector<uint16_t> frame;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) frame.push_back(static_cast<uint16_t>(view.Get(x, y)));
    // In an empty SShots folder the first screenshot gets number 1.
    display::Screenshot();
    // The engine is unloaded before the external converter runs.
    display::UnloadGraphicsEngine();
    ASSERT_TRUE(fs::exists("SShots/Quorin1.QSA"));

    ASSERT_EQ(RunPicBook({"--convert", "SShots/Quorin1.QSA", "shot.png"}), 0);
    formats::RgbaImage png;
    std::string error;
    ASSERT_TRUE(formats::ReadPng("shot.png", &png, &error)) << error;
    ASSERT_EQ(png.width, static_cast<uint32_t>(kWidth));
    ASSERT_EQ(png.height, static_cast<uint32_t>(kHeight));
    // Each PNG pixel must match the expanded 5-6-5 value. For example, 0x7BEC expands to red 120,
    // green 124 and blue 96, with alpha 255.
    for (size_t i = 0; i < frame.size(); ++i) {
        uint8_t r, g, b;
        Expand565(frame[i], &r, &g, &b);
        ASSERT_EQ(png.rgba[i * 4], r) << i;
        ASSERT_EQ(png.rgba[i * 4 + 1], g) << i;
        ASSERT_EQ(png.rgba[i * 4 + 2], b) << i;
        ASSERT_EQ(png.rgba[i * 4 + 3], 255) << i;
    }

    // The window opening the screenshot paints the same pixels, centred.
    viewer_test::Application();
    // The file chooser is never used here, because the file is opened by name.
    picbook::PicBookWindow window([](QWidget*, picbook::FileDialogKind) { return QString(); });
    window.show();
    ASSERT_TRUE(window.OpenFile("SShots/Quorin1.QSA"));
    QCoreApplication::processEvents();
    // The grab is converted to RGB888, so the channels can be compared with the PNG bytes one to
    // one.
    const QImage shown = window.View()->grab().toImage().convertToFormat(QImage::Format_RGB888);
    const QPoint origin = window.View()->PictureOrigin();
    ASSERT_GE(origin.x(), 0);
    ASSERT_GE(origin.y(), 0);
    // The picture must lie inside the grabbed view; x is checked only for being non-negative.
    ASSERT_LE(origin.y() + kHeight, shown.height());
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const size_t i = static_cast<size_t>(y) * kWidth + x;
            const QRgb pixel = shown.pixel(origin.x() + x, origin.y() + y);
            ASSERT_EQ(qRed(pixel), png.rgba[i * 4]) << x << "," << y;
            ASSERT_EQ(qGreen(pixel), png.rgba[i * 4 + 1]) << x << "," << y;
            ASSERT_EQ(qBlue(pixel), png.rgba[i * 4 + 2]) << x << "," << y;
        }
    }
}

}  // namespace
