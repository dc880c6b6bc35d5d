/*
 * Turns a rendered frame into 8-bit RGB and either rewrites its golden PNG or checks it against
 * that PNG. CompareWithGolden first works out the golden and output folders, taking each from the
 * options or, when that option is empty, from the build's compiled-in default. It then converts
 * the frame with FrameToRgb. If the update switch is set, it writes the golden and stops there.
 * Otherwise it reads the golden, checks that the sizes match, builds a difference image pixel by
 * pixel, and on any failure writes the actual image and, for a pixel mismatch, the difference
 * image. PutPixel is the one writer of pixels for both the conversion and the difference image.
 */
#include "golden_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace testing_support {
namespace {

// Only the exact value "1" asks for an update; "0", an empty value or no variable at all means
// compare.
bool UpdateRequested() {
    const char* value = std::getenv("QUORIN_UPDATE_GOLDENS");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void PutPixel(RgbImage* image, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    // Pixels are 3 bytes each in row-major order, so in a 5-wide image the pixel at (3, 1) starts
    // at (1*5 + 3)*3 = 24.
    uint8_t* out = &image->rgb[(static_cast<size_t>(y) * image->width + x) * 3];
    out[0] = r;
    out[1] = g;
    out[2] = b;
}

}  // namespace

RgbImage FrameToRgb(const FrameView& frame) {
    RgbImage image;
    image.width = frame.width;
    image.height = frame.height;
    image.rgb.resize(static_cast<size_t>(frame.width) * frame.height * 3);
    const auto* bytes = static_cast<const uint8_t*>(frame.pixels);
    for (int y = 0; y < frame.height; ++y) {
        // Rows are stepped by pitchBytes rather than by width, so any padding at the end of a row
        // is skipped.
        const uint8_t* row = bytes + y * frame.pitchBytes;
        for (int x = 0; x < frame.width; ++x) {
            if (frame.format == PixelFormat::Rgb565) {
                uint16_t word;
                // memcpy reads the word in native byte order without needing the row to be
                // aligned.
                std::memcpy(&word, row + x * 2, sizeof word);
                const uint8_t r = (word >> 11) & 0x1F, g = (word >> 5) & 0x3F, b = word & 0x1F;
                // Each channel is widened by repeating its top bits. Red 31 becomes 248|7 = 255,
                // red 16 becomes 128|4 = 132, and green 63 becomes 252|3 = 255.
                PutPixel(&image, x, y, static_cast<uint8_t>(r << 3 | r >> 2), static_cast<uint8_t>(g << 2 | g >> 4),
                         static_cast<uint8_t>(b << 3 | b >> 2));
            } else {
                uint32_t word;
                std::memcpy(&word, row + x * 4, sizeof word);
                // Only the low three bytes are used; the top byte plays no part.
                PutPixel(&image, x, y, (word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF);
            }
        }
    }
    return image;
}

GoldenResult CompareWithGolden(const FrameView& frame, const std::string& name, const GoldenOptions& options) {
    namespace fs = std::filesystem;
    const fs::path goldenDir = options.goldenDir.empty() ? fs::path(QUORIN_TEST_GOLDEN_DIR) : fs::path(options.goldenDir);
    const fs::path outputDir = options.outputDir.empty() ? fs::path(QUORIN_TEST_OUTPUT_DIR) : fs::path(options.outputDir);
    const std::string goldenPath = (goldenDir / (name + ".png")).string();
    const std::string actualPath = (outputDir / (name + ".actual.png")).string();
    const std::string diffPath = (outputDir / (name + ".diff.png")).string();
    const RgbImage actual = FrameToRgb(frame);

    GoldenResult result;
    std::string error;
    if (UpdateRequested()) {
        // A successful rewrite also counts as a match, and no comparison is made.
        result.matched = result.rewritten = WriteRgbPng(goldenPath, actual, &error);
        result.message = result.rewritten ? "rewrote " + goldenPath : "could not rewrite the golden: " + error;
        return result;
    }

    // Whatever fails from here on, the frame as drawn is kept for a look.
    const auto fail = [&](const std::string& why) {
        std::string writeError;
        result.message = why + "\n  actual: " + (WriteRgbPng(actualPath, actual, &writeError) ? actualPath : writeError);
        return result;
    };
    RgbImage golden;
    if (!ReadRgbPng(goldenPath, &golden, &error))
        return fail("no golden image (" + error + "); run with QUORIN_UPDATE_GOLDENS=1 to write it");
    // The size check has to come before the pixel loop, which indexes both images by the frame's
    // width and height.
    if (golden.width != actual.width || golden.height != actual.height)
        return fail(goldenPath + " is " + std::to_string(golden.width) + "x" + std::to_string(golden.height) +
                    ", the frame " + std::to_string(actual.width) + "x" + std::to_string(actual.height));

    // The copy only gives the difference image its size; every pixel in it is overwritten below.
    RgbImage diff = actual;
    size_t beyond = 0;
    int worst = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const size_t at = (static_cast<size_t>(y) * actual.width + x) * 3;
            int largest = 0;
            // Only the largest channel difference counts. For example, differences of (10, 3, 20)
            // with tolerance 16 fail because of the 20.
            for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(actual.rgb[at + c] - golden.rgb[at + c]));
            if (largest > options.tolerance) {
                // The comma operator stores both coordinates. Scanning is row by row, so this
                // records the first failing pixel in row-major order.
                if (beyond++ == 0) firstX = x, firstY = y;
                worst = std::max(worst, largest);
                PutPixel(&diff, x, y, 255, 0, 0);
            } else {
                // Pixels within the tolerance are dimmed to a quarter, so 200 becomes 50, which
                // lets the red marks stand out.
                PutPixel(&diff, x, y, actual.rgb[at] / 4, actual.rgb[at + 1] / 4, actual.rgb[at + 2] / 4);
            }
        }
    }
    // A match writes no files at all.
    if (beyond == 0) {
        result.matched = true;
        return result;
    }
    std::string writeError;
    // The returned copy is discarded. The call is made for its side effects: writing the actual
    // image and setting result.message, to which the difference path is then added.
    fail(std::to_string(beyond) + " pixel(s) differ from " + goldenPath + " by more than " +
         std::to_string(options.tolerance) + " (largest " + std::to_string(worst) + ", first at " +
         std::to_string(firstX) + "," + std::to_string(firstY) + ")");
    result.message += "\n  difference: " + (WriteRgbPng(diffPath, diff, &writeError) ? diffPath : writeError);
    return result;
}

}  // namespace testing_support
