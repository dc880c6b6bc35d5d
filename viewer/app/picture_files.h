// Loading and saving the pictures PicBook shows: screenshots (.QSA) and 24-bit bitmaps (.BMP) in,
// bitmaps out, and PNG out for conversions.
#pragma once

#include <string>

#include "formats/picture.h"

namespace picbook {

// Reads a file chosen by the last three letters of its name (any letter case): "QSA" or "BMP".
// False when the name has another ending, the file cannot be read or it fails the format's checks;
// *picture is then left as it was.
bool LoadPictureFile(const std::string& path, formats::Picture* picture);

// Saves as a bitmap; only to a name ending in "BMP" (any case), and only a picture whose sides lie
// in 1..4096. The file is replaced only once it is complete.
bool SaveBitmapFile(const std::string& path, const formats::Picture& picture);

// Saves as PNG (8-bit RGB); replaced only once complete.
bool SavePngFile(const std::string& path, const formats::Picture& picture);

// PicBook --convert: a .qsa or .bmp in, a .bmp or .png out. False with a message for the person at
// the terminal.
bool ConvertPictureFile(const std::string& input, const std::string& output, std::string* error);

// True when the name's last three letters are `ending` (upper case), whatever their case.
bool HasEnding(const std::string& path, const char* ending);

}  // namespace picbook
