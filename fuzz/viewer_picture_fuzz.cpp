// Screenshots and bitmaps reach PicBook from anywhere a player saves or downloads them. Any file
// must be read or refused without a read past its end; what is read must have the pixels its size
// says, and must come back unchanged through the viewer's own writers.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "viewer/bmp_format.h"
#include "viewer/qsa_format.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckShape(const viewer::Picture& picture) {
    Check(viewer::SideAllowed(picture.width) && viewer::SideAllowed(picture.height));
    Check(picture.bgr.size() == picture.RowBytes() * static_cast<size_t>(picture.height));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);

    viewer::Picture screenshot;
    if (viewer::DecodeQsa(file, &screenshot)) {
        CheckShape(screenshot);
        viewer::Picture again;
        Check(viewer::DecodeQsa(viewer::EncodeQsa(screenshot, "fuzz"), &again));
        Check(again.bgr == screenshot.bgr);
    }

    viewer::Picture bitmap;
    if (viewer::DecodeBmp(file, &bitmap)) {
        CheckShape(bitmap);
        const std::vector<uint8_t> saved = viewer::EncodeBmp(bitmap);
        viewer::Picture again;
        Check(viewer::DecodeBmp(saved, &again));
        Check(again.width == bitmap.width && again.height == bitmap.height && again.bgr == bitmap.bgr);
    }
    return 0;
}
