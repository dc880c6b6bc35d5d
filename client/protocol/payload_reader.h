// Reads a server payload's fields off its front without passing its end: every read says whether
// the field was whole, and a read that fails leaves the position where it was. The windows' record
// readers use it so that a record cut by the payload's end ends the message instead of being read
// past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/number_encodings.h"

namespace protocol {

struct PayloadReader {
    const uint8_t* bytes;
    size_t length;
    size_t at = 0;

    size_t Left() const { return at < length ? length - at : 0; }
    bool AtEnd() const { return Left() == 0; }

    bool Byte(uint32_t* value) {
        if (Left() < 1) return false;
        *value = bytes[at++];
        return true;
    }
    bool Byte(uint8_t* value) {
        if (Left() < 1) return false;
        *value = bytes[at++];
        return true;
    }
    bool Packed15(uint32_t* value) {
        size_t size = 0;
        if (!ReadPacked15(bytes + at, Left(), value, &size)) return false;
        at += size;
        return true;
    }
    bool Le16(uint16_t* value) {
        if (Left() < kLe16Bytes) return false;
        *value = ReadLe16(bytes + at);
        at += kLe16Bytes;
        return true;
    }
    bool Packed23(uint32_t* value) {
        if (Left() < kPacked23Bytes) return false;
        *value = ReadPacked23(bytes + at);
        at += kPacked23Bytes;
        return true;
    }
    bool Packed31(uint32_t* value) {
        if (Left() < kPacked31Bytes) return false;
        *value = ReadPacked31(bytes + at);
        at += kPacked31Bytes;
        return true;
    }
    // `size` characters.
    bool Text(size_t size, std::string* text) {
        if (Left() < size) return false;
        text->assign(reinterpret_cast<const char*>(bytes + at), size);
        at += size;
        return true;
    }
    // A length byte and that many characters; nothing is taken when the characters are cut.
    bool ShortText(std::string* text) {
        if (Left() < 1 || Left() - 1 < bytes[at]) return false;
        const size_t size = bytes[at++];
        return Text(size, text);
    }
};

}  // namespace protocol
