// _Screenshot@0: the whole back buffer, whatever the frame holds so far, converted to 24-bit pixels
// and written to SShots/Quorin<n>.QSA under the current folder, n counting up in [Display]
// ScreenShot. Failures are silent: the game goes on, and the counter only moves for a complete file.
#include "screenshot.h"

#include <cstdio>
#include <string>

#include <unistd.h>

#include "engine.h"
#include "entries.h"
#include "formats/png.h"
#include "formats/qsa.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace display {
namespace {

constexpr char kScreenshotNamePattern[] = "%s\\Quorin%d.QSA";
constexpr char kPngSuffix[] = ".png";
constexpr char kQsaSuffix[] = ".QSA";

// Bytes 0..2 of a stored pixel.
bool WriteAll(std::FILE* file, const std::vector<uint8_t>& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

void Store(uint8_t* to, uint32_t blue, uint32_t green, uint32_t red) {
    to[0] = static_cast<uint8_t>(blue);
    to[1] = static_cast<uint8_t>(green);
    to[2] = static_cast<uint8_t>(red);
}

// The PNG copy: the same pixels, fully opaque. A failure here costs only the copy.
void WritePngCopy(const std::string& qsaPath, int32_t width, int32_t height, const std::vector<uint8_t>& bgr) {
    formats::RgbaImage image;
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0, o = 0; i + 2 < bgr.size(); i += 3, o += 4) {
        image.rgba[o] = bgr[i + 2];
        image.rgba[o + 1] = bgr[i + 1];
        image.rgba[o + 2] = bgr[i];
        image.rgba[o + 3] = 0xFF;
    }
    const std::string pngPath = qsaPath.substr(0, qsaPath.size() - (sizeof kQsaSuffix - 1)) + kPngSuffix;
    std::string ignored;
    formats::WritePng(pngPath, image, &ignored);
}

}  // namespace

std::vector<uint8_t> ScreenshotPixels(const PixelView& view) {
    if (view.Empty() || !IsDrawable(view.kind)) return {};
    std::vector<uint8_t> out(static_cast<size_t>(view.width) * static_cast<size_t>(view.height) * 3);
    uint8_t* to = out.data();
    for (int32_t y = 0; y < view.height; ++y) {
        for (int32_t x = 0; x < view.width; ++x, to += 3) {
            const uint32_t p = view.Get(x, y);
            switch (view.kind) {
                case PixelKind::k555: Store(to, (p << 3) & 0xF8, (p >> 2) & 0xF8, (p >> 7) & 0xF8); break;
                case PixelKind::k565: Store(to, (p << 3) & 0xF8, (p >> 3) & 0xFC, (p >> 8) & 0xF8); break;
                case PixelKind::k8888: Store(to, p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF); break;
                case PixelKind::kOther: break;
            }
        }
    }
    return out;
}

void Screenshot() {
    Engine& engine = TheEngine();
    const PixelView view = engine.backBuffer.View();
    if (!engine.started || view.Empty() || !IsDrawable(view.kind)) return;
    // The header keeps each side in 16 bits; a larger buffer could not be described truthfully.
    if (view.width > formats::kQsaMaximumHeaderSide || view.height > formats::kQsaMaximumHeaderSide) return;

    const int32_t last = ReadSetting(kScreenshotSection, kScreenshotCounterKey, 0);
    const int32_t number = last < INT32_MAX ? last + 1 : 1;
    const bool alsoPng = ReadSetting(kScreenshotSection, kScreenshotPngKey, 0) != 0;

    char name[64];
    std::snprintf(name, sizeof name, kScreenshotNamePattern, kScreenshotFolder, number);
    // The folder is not made here: a player without one has chosen not to keep screenshots.
    const std::string path = platform::NativePathIn(platform::CurrentDirectory(), name);
    const int32_t bitsPerPixel = static_cast<int32_t>(FormatOf(view.kind).bitCount);
    const std::vector<uint8_t> header = formats::QsaHeader(
        view.width, view.height, formats::ScreenshotDescription(number, view.width, view.height, bitsPerPixel));
    const std::vector<uint8_t> pixels = ScreenshotPixels(view);
    // Written under a name of its own and then renamed: a game stopped halfway leaves no cut-off
    // picture under the screenshot's name. The rename replaces the name itself, never a file a link
    // there points to. A failed write leaves nothing, and the number is used again next time.
    const std::string partial = path + ".partial";
    std::remove(partial.c_str());  // left by a game stopped while it wrote
    std::FILE* file = std::fopen(partial.c_str(), "wbx");
    if (file == nullptr) return;
    bool written = WriteAll(file, header) && WriteAll(file, pixels) && std::fflush(file) == 0 &&
                   ::fsync(::fileno(file)) == 0;
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return;
    }
    platform::ProfileWriteInt(kScreenshotSection, kScreenshotCounterKey, number, SettingsFilePath());
    if (alsoPng) WritePngCopy(path, view.width, view.height, pixels);
}

}  // namespace display
