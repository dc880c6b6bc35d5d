// quorin-art convert: pictures between PNG, PC1, PIC and single PC2 frames.
#include <cstdio>
#include <filesystem>
#include <string>

#include "art/pc1_picture.h"
#include "art/pc2_frame.h"
#include "art/pic_picture.h"
#include "commands.h"
#include "formats/png.h"
#include "formats/whole_file.h"

namespace art_tool {
namespace {

// Converts one picture file into another, picking the reader and the writer from each path's
// extension. Convert first parses the options, then decodes the input into an RgbaImage; PC1 and
// PC2 input goes through a PixelImage and ToRgba. It then hands that image to the output format's
// writer, and PC1 and PC2 output go through ToPixels. --size is allowed only with PC2 input,
// because a PC2 stream stores no picture size; without it, ReadPc2File takes the size from the
// stream's bounds. A failure in either stage goes to Fail, and success prints both paths and the
// image size.
constexpr const char* kConvertUsage = "convert INPUT OUTPUT [--size WxH]";

enum class Format { kUnknown, kPng, kPc1, kPic, kPc2 };

// Only ASCII letters are folded to lower case, so "A.PNG" and "a.png" both give kPng, while a path
// with no extension gives kUnknown.
Format FormatOf(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (extension == ".png") return Format::kPng;
    if (extension == ".pc1") return Format::kPc1;
    if (extension == ".pic") return Format::kPic;
    if (extension == ".pc2") return Format::kPc2;
    return Format::kUnknown;
}

// The whole text must be "WxH" with both numbers nonzero and within 32 bits. If anything follows
// the height, as in "64x72px", sscanf fills tail and returns 3, so the text is refused. The
// outputs are written only on success.
bool ParseSize(const std::string& text, uint32_t* width, uint32_t* height) {
    unsigned long w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%lux%lu%c", &w, &h, &tail) != 2 || w == 0 || h == 0 || w > UINT32_MAX ||
        h > UINT32_MAX)
        return false;
    *width = static_cast<uint32_t>(w);
    *height = static_cast<uint32_t>(h);
    return true;
}

bool ReadPc2File(const std::string& path, uint32_t width, uint32_t height, formats::RgbaImage* image, std::string* error) {
    const std::optional<std::vector<uint8_t>> stream = formats::ReadWholeFile(path);
    if (!stream) {
        *error = "cannot read " + path;
        return false;
    }
    art::Pc2Bounds bounds;
    if (!art::ReadPc2Bounds(stream->data(), stream->size(), &bounds, error)) {
        *error = path + ": " + *error;
        return false;
    }
    // Without --size, the bounds' right and bottom edges count as inclusive, so right 63 and
    // bottom 71 give a 64 x 72 frame.
    if (width == 0) {
        width = uint32_t{bounds.right} + 1;
        height = uint32_t{bounds.bottom} + 1;
    }
    art::PixelImage pixels;
    if (!art::DecodePc2Frame(stream->data(), stream->size(), width, height, &pixels, error)) {
        *error = path + ": " + *error;
        return false;
    }
    *image = art::ToRgba(pixels);
    return true;
}

}  // namespace

int Convert(const Arguments& arguments) {
    Arguments positional;
    uint32_t width = 0, height = 0;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // --size uses up the next word. A --size at the very end, or a value ParseSize refuses, is
        // a usage error.
        if (arguments[i] == "--size") {
            if (i + 1 >= arguments.size() || !ParseSize(arguments[i + 1], &width, &height))
                return UsageError("--size needs WIDTHxHEIGHT, for example 64x72", kConvertUsage);
            ++i;
        } else if (arguments[i].rfind("--", 0) == 0) {
            return UsageError("unknown option " + arguments[i], kConvertUsage);
        } else {
            positional.push_back(arguments[i]);
        }
    }
    if (positional.size() != 2) return UsageError("convert takes an input and an output", kConvertUsage);
    const std::string& input = positional[0];
    const std::string& output = positional[1];
    const Format from = FormatOf(input), to = FormatOf(output);
    if (from == Format::kUnknown || to == Format::kUnknown)
        return UsageError("pictures are .png, .pc1, .pic or .pc2 files", kConvertUsage);
    // width is nonzero only after a successful --size, because ParseSize never accepts 0.
    if (width != 0 && from != Format::kPc2) return UsageError("--size applies to .pc2 input only", kConvertUsage);

    std::string error;
    formats::RgbaImage image;
    bool ok = false;
    switch (from) {
        case Format::kPng: ok = formats::ReadPng(input, &image, &error); break;
        case Format::kPic: ok = art::ReadPicFile(input, &image, &error); break;
        case Format::kPc2: ok = ReadPc2File(input, width, height, &image, &error); break;
        case Format::kPc1: {
            art::PixelImage pixels;
            ok = art::ReadPc1File(input, &pixels, &error);
            if (ok) image = art::ToRgba(pixels);
            break;
        }
        case Format::kUnknown: break;
    }
    if (!ok) return Fail(error);

    switch (to) {
        case Format::kPng: ok = formats::WritePng(output, image, &error); break;
        case Format::kPic: ok = art::WritePicFile(output, image, &error); break;
        case Format::kPc1: ok = art::WritePc1File(output, art::ToPixels(image), &error); break;
        case Format::kPc2: {
            std::vector<uint8_t> stream;
            ok = art::EncodePc2Frame(art::ToPixels(image), &stream, &error);
            // The file is written only after encoding has succeeded. A failed ReplaceFile turns ok
            // back to false so that Fail reports it.
            if (ok && !formats::ReplaceFile(output, {{stream.data(), stream.size()}})) {
                error = "cannot write " + output;
                ok = false;
            }
            break;
        }
        case Format::kUnknown: break;
    }
    if (!ok) return Fail(error);
    // The size printed is that of the decoded input image.
    std::printf("quorin-art: %s -> %s (%u x %u)\n", input.c_str(), output.c_str(), image.width, image.height);
    return kExitDone;
}

}  // namespace art_tool
