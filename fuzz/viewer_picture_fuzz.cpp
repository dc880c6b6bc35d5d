// Screenshots and bitmaps reach PicBook from anywhere a player saves or downloads them. Any file
// must be read or refused without a read past its end; what is read must have the pixels its size
// says, and must come back unchanged through the viewer's own writers.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "formats/bmp.h"
#include "formats/qsa.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckShape(const formats::Picture& picture) {
    Check(formats::SideAllowed(picture.width) && formats::SideAllowed(picture.height));
    Check(picture.bgr.size() == picture.RowBytes() * static_cast<size_t>(picture.height));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);

    formats::Picture screenshot;
    if (formats::DecodeQsa(file, &screenshot)) {
        CheckShape(screenshot);
        formats::Picture again;
        Check(formats::DecodeQsa(formats::EncodeQsa(screenshot, "fuzz"), &again));
        Check(again.bgr == screenshot.bgr);
    }

    formats::Picture bitmap;
    if (formats::DecodeBmp(file, &bitmap)) {
        CheckShape(bitmap);
        const std::vector<uint8_t> saved = formats::EncodeBmp(bitmap);
        formats::Picture again;
        Check(formats::DecodeBmp(saved, &again));
        Check(again.width == bitmap.width && again.height == bitmap.height && again.bgr == bitmap.bgr);
    }
    return 0;
}
