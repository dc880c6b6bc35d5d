// PNG through libpng's simplified interface, which converts every colour type and bit depth to the
// 8-bit RGBA we ask for and reports errors as return values (no longjmp across our objects).
#include "formats/png.h"

#include <png.h>

#include <cstring>

#include "formats/whole_file.h"

namespace formats {

// Reads the whole file into memory first, so libpng decodes from a buffer and never touches the
// file itself.
bool ReadPng(const std::string& path, RgbaImage* image, std::string* error) {
    const std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
    if (!bytes) {
        *error = "cannot read " + path;
        return false;
    }
    png_image png;
    // The simplified interface needs the structure zeroed, its opaque pointer null, and the
    // version set before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes->data(), bytes->size())) {
        *error = path + " is not a readable PNG file: " + png.message;
        png_image_free(&png);
        return false;
    }
    // Set only after begin_read, which fills in the file's own format; finish_read then converts
    // to RGBA, so PNG_IMAGE_SIZE below counts 4 bytes a pixel.
    png.format = PNG_FORMAT_RGBA;
    // Checked before the buffer is allocated: a 70000 x 70000 header (4.9 billion pixels, above
    // the 1073741823 limit) is refused without asking for memory.
    if (!SizeIsUsable(png.width, png.height, error)) {
        *error = path + ": " + *error;
        png_image_free(&png);
        return false;
    }
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means packed rows, top row first; no background colour or colour map is
    // given.
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        *error = path + " is damaged: " + png.message;
        png_image_free(&png);
        return false;
    }
    image->width = png.width;
    image->height = png.height;
    image->rgba = std::move(rgba);
    png_image_free(&png);
    return true;
}

bool WritePng(const std::string& path, const RgbaImage& image, std::string* error) {
    if (!SizeIsUsable(image.width, image.height, error)) return false;
    // Width x height x 4 must match exactly, or libpng would read past the buffer or leave pixels
    // out.
    if (image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        *error = "the picture's pixels do not match its size";
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGBA;
    // First ask for the size, then write into a buffer of that size.
    png_alloc_size_t size = 0;
    // With a null buffer libpng only stores the encoded size in `size`.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        *error = std::string("cannot encode PNG: ") + png.message;
        png_image_free(&png);
        return false;
    }
    std::vector<uint8_t> encoded(size);
    if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        *error = std::string("cannot encode PNG: ") + png.message;
        png_image_free(&png);
        return false;
    }
    png_image_free(&png);
    // The second call leaves the bytes actually written in `size`, which is all that goes to the
    // file.
    if (!ReplaceFile(path, {{encoded.data(), size}})) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace formats
