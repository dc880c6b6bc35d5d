// Single PC2 frames over QArchive's codec, as little-endian byte strings.
#include "art/pc2_frame.h"

#include "art/art_layout.h"
#include "formats/byte_fields.h"
#include "storage/pc2.h"

namespace art {

// Converts single PC2 frames between a PixelImage and little-endian byte streams, while QArchive's
// compressor and storage::DecodePC2 do the run coding. EncodePc2Frame sizes a word buffer from
// QAReservePC2, compresses into it, and stores output.count words as bytes, where a count of 0
// means failure. ReadPc2Bounds reads the stream's four leading bound words, which a caller can use
// to size the image for DecodePc2Frame. DecodePc2Frame fills a transparent image of the given size
// from the words.
bool EncodePc2Frame(const PixelImage& image, std::vector<uint8_t>* stream, std::string* error) {
    if (!SizeIsUsable(image.width, image.height, error)) return false;
    if (image.width > kSpriteFrameMaxWidth || image.height > 0xFFFF) {
        *error = "a PC2 frame is at most " + std::to_string(kSpriteFrameMaxWidth) + " x 65535 pixels (this one is " +
                 std::to_string(image.width) + " x " + std::to_string(image.height) + ")";
        return false;
    }
    // The reserve is halved into words, and one spare word covers an odd byte count.
    std::vector<uint16_t> words(QAReservePC2(image.width, image.height) / 2 + 1);
    PC2Buffer output{0, words.data()};
    QACompressPC2(image.width, image.height, image.pixels.data(), &output);
    if (output.count == 0) {
        *error = "the frame cannot be described as PC2 runs";
        return false;
    }
    stream->resize(size_t{output.count} * 2);
    for (uint32_t i = 0; i < output.count; ++i) formats::StoreU16(stream->data() + 2 * i, words[i]);
    return true;
}

bool ReadPc2Bounds(const uint8_t* stream, size_t size, Pc2Bounds* bounds, std::string* error) {
    if (size < PC2_BOUNDS_WORDS * 2) {
        *error = "the PC2 stream is shorter than its bounds";
        return false;
    }
    bounds->left = formats::LoadU16(stream);
    bounds->top = formats::LoadU16(stream + 2);
    bounds->right = formats::LoadU16(stream + 4);
    bounds->bottom = formats::LoadU16(stream + 6);
    return true;
}

bool DecodePc2Frame(const uint8_t* stream, size_t size, uint32_t width, uint32_t height, PixelImage* image,
                    std::string* error) {
    if (!SizeIsUsable(width, height, error)) return false;
    // An odd trailing byte is dropped.
    std::vector<uint16_t> words(size / 2);
    for (size_t i = 0; i < words.size(); ++i) words[i] = formats::LoadU16(stream + 2 * i);
    PixelImage result;
    result.width = width;
    result.height = height;
    // Pixels that the runs do not cover stay transparent.
    result.pixels.assign(static_cast<size_t>(width) * height, kTransparentPixel);
    if (!storage::DecodePC2(width, height, words.data(), words.size(), result.pixels.data())) {
        *error = "the PC2 stream ends before its end word";
        return false;
    }
    *image = std::move(result);
    return true;
}

}  // namespace art
