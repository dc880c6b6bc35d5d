// Pictures from and to files. Files are read whole: screenshots are at most a few dozen megabytes.
#include "picture_files.h"

#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "formats/bmp.h"
#include "formats/qsa.h"
#include "formats/whole_file.h"

namespace picbook {
namespace {

// The number of trailing characters HasEnding compares.
constexpr size_t kEndingLength = 3;
// Larger than any picture of 4096 x 4096 with its headers; anything bigger is not one of ours and
// is refused before it is read into memory.
constexpr uintmax_t kLargestFile = 4096ull * 4096ull * 4ull + 4096ull * 4ull + (1u << 20);

// Checking the type and size before reading keeps directories and oversized files out of memory.
// The error_code overloads report problems without throwing.
std::optional<std::vector<uint8_t>> ReadPictureBytes(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const uintmax_t size = std::filesystem::file_size(path, error);
    // The limit works out to 67108864 + 16384 + 1048576 = 68173824 bytes.
    if (error || size > kLargestFile) return std::nullopt;
    return formats::ReadWholeFile(path);
}

}  // namespace

// Only the final three characters are compared after upper-casing, and the dot is not checked, so
// "shot.qsa" and "shotqsa" both match "QSA". The ending must be exactly three upper-case letters
// to ever match.
bool HasEnding(const std::string& path, const char* ending) {
    if (path.size() < kEndingLength || std::strlen(ending) != kEndingLength) return false;
    for (size_t i = 0; i < kEndingLength; ++i) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(path[path.size() - kEndingLength + i])));
        if (c != ending[i]) return false;
    }
    return true;
}

bool LoadPictureFile(const std::string& path, formats::Picture* picture) {
    // The decoder is chosen by the name's ending, not by the file's content.
    const bool screenshot = HasEnding(path, "QSA");
    if (!screenshot && !HasEnding(path, "BMP")) return false;
    const std::optional<std::vector<uint8_t>> bytes = ReadPictureBytes(path);
    if (!bytes) return false;
    const std::span<const uint8_t> file(*bytes);
    return screenshot ? formats::DecodeQsa(file, picture) : formats::DecodeBmp(file, picture);
}

bool SaveBitmapFile(const std::string& path, const formats::Picture& picture) {
    if (!HasEnding(path, "BMP")) return false;
    const std::vector<uint8_t> file = formats::EncodeBmp(picture);
    if (file.empty()) return false;
    return formats::ReplaceFile(path, {{file.data(), file.size()}});
}

bool SavePngFile(const std::string& path, const formats::Picture& picture) {
    // Refusing pixel data whose size differs from RowBytes times height keeps the copy loop below
    // within the buffer.
    if (picture.Empty() || picture.bgr.size() != picture.RowBytes() * static_cast<size_t>(picture.height)) return false;
    QImage image(picture.width, picture.height, QImage::Format_RGB888);
    if (image.isNull()) return false;
    for (int32_t y = 0; y < picture.height; ++y) {
        const uint8_t* from = picture.bgr.data() + static_cast<size_t>(y) * picture.RowBytes();
        uint8_t* to = image.scanLine(y);
        for (int32_t x = 0; x < picture.width; ++x, from += 3, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    // QSaveFile writes to a temporary file. commit replaces the target only when everything was
    // written, and cancelWriting discards the partial output.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    QImageWriter writer(&file, QByteArrayLiteral("png"));
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool ConvertPictureFile(const std::string& input, const std::string& output, std::string* error) {
    // Both names are checked before anything is read, so a bad output ending is reported without
    // loading the input.
    if (!HasEnding(input, "QSA") && !HasEnding(input, "BMP")) {
        *error = "'" + input + "' is neither a .qsa screenshot nor a .bmp picture";
        return false;
    }
    // The output's ending picks the writer: PNG goes to SavePngFile, BMP to SaveBitmapFile.
    const bool png = HasEnding(output, "PNG");
    if (!png && !HasEnding(output, "BMP")) {
        *error = "'" + output + "' must end in .bmp or .png";
        return false;
    }
    formats::Picture picture;
    if (!LoadPictureFile(input, &picture)) {
        *error = "cannot load '" + input + "': the file is missing, damaged or not a picture PicBook reads";
        return false;
    }
    if (!(png ? SavePngFile(output, picture) : SaveBitmapFile(output, picture))) {
        *error = "cannot write '" + output + "'";
        return false;
    }
    return true;
}

}  // namespace picbook
