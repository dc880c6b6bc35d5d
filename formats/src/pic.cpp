/*
 * Converts the 32-byte stored-file header between bytes and PicHeader, field by field. Both
 * functions expect kPicHeaderSize bytes at the pointer, and neither checks the values.
 */
#include "formats/pic.h"

#include <cstring>

#include "formats/byte_fields.h"

namespace formats {

PicHeader ReadPicHeader(const uint8_t* at) {
    PicHeader header;
    header.compressedSize = LoadI32(at + kPicCompressedSizeField);
    header.rawSize = LoadI32(at + kPicRawSizeField);
    header.width = LoadI32(at + kPicWidthField);
    header.height = LoadI32(at + kPicHeightField);
    // The reserved bytes are copied unchanged both ways, so a read followed by a write keeps the
    // caller's 16 bytes.
    std::memcpy(header.reserved, at + kPicReservedField, kPicReservedSize);
    return header;
}

void WritePicHeader(const PicHeader& header, uint8_t* at) {
    StoreI32(at + kPicCompressedSizeField, header.compressedSize);
    StoreI32(at + kPicRawSizeField, header.rawSize);
    StoreI32(at + kPicWidthField, header.width);
    StoreI32(at + kPicHeightField, header.height);
    std::memcpy(at + kPicReservedField, header.reserved, kPicReservedSize);
}

}  // namespace formats
