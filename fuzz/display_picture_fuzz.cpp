// PC1 and BMP pictures come with installations and patches. Any file must parse or be refused, and
// decode into its surface without a read past the file or a write outside the surface; a BMP that
// converts must give a PC1 file that parses and decodes again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/bmp.h"
#include "image_cache.h"
#include "pc1_format.h"
#include "pixel_view.h"

namespace {

// Small enough that a run of the fuzzer never waits on allocating pictures.
constexpr int64_t kLargestFuzzedPicture = int64_t{1} << 18;

void DecodeInto(const uint8_t* data, size_t size, bool mustParse) {
    display::Pc1Picture picture;
    if (!display::ParsePc1(data, size, &picture)) {
        if (mustParse) std::abort();
        return;
    }
    if (int64_t{picture.width} * picture.height > kLargestFuzzedPicture) return;
    display::MemorySurface surface;
    if (!surface.Allocate((picture.width + 3) / 4 * 4, picture.height, display::PixelKind::k565)) return;
    display::DecodePc1(picture, surface.View().Clipped(0, 0, picture.width, picture.height));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodeInto(data, size, false);
    formats::BmpHeader header;
    if (formats::ReadBmpHeader({data, size}, &header) && data[0] == 'B') {
        // Only small bitmaps: the conversion itself refuses nothing below the surface limit.
        const int64_t width = header.width, height = header.storedHeight;
        if (std::llabs(width * height) <= kLargestFuzzedPicture) {
            if (auto converted = display::ConvertBmpToPc1(data, size)) DecodeInto(converted->data(), converted->size(), true);
        }
    }
    return 0;
}
