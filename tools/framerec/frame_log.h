// The frame log: what the recording display driver writes and the replay program reads. A file is
// the magic line followed by records, each a 16-bit tag, a 32-bit payload length and the payload
// (little-endian 32-bit values and length-prefixed byte strings). Pointed-to data (texts, colour
// arrays, colour matrices, rectangles) is stored by value.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace framerec {

inline constexpr char kLogMagic[] = "QUORIN-FRAMELOG 1\n";
inline constexpr size_t kLogMagicSize = sizeof kLogMagic - 1;
inline constexpr size_t kRecordHeaderSize = 6;

enum class Tag : uint16_t {
    // Engine life and settings: always written.
    kSettings = 1,  // the settings file's text at start (blob)
    kInit = 2,      // mode, width, height, systemMemory
    kUnload = 3,
    kCreateFont = 4,  // face (blob), points, bold, italic, slot it got
    kKillFont = 5,    // slot
    kLbEnable = 6,    // width, height
    kLbDisable = 7,
    kDecayRate = 8,   // rate
    // Drawing and per-frame state: kept for the last frames, written when a frame is screenshotted.
    kBlit = 20,         // 10 values
    kStretchBlit = 21,  // 11 values
    kFilledBox = 22,    // x, y, width, height, colour
    kBlitSuper3D = 23,  // 11 values
    kDrawPC2 = 24,      // x, y, first, second, name (blob), frame, type, parameter kind, parameter, matrix (blob), sink
    kDrawText = 25,     // text (blob), x, y, width, height, slot, horizontal, vertical, wrap, colour
    kTextBatch = 26,    // left, right, top, bottom, slot, open
    kTextBlitter = 27,  // text (blob), length, left, right, top, bottom, vertical, horizontal, colour, wrap, measure
    kTextBlitterU = 28, // the same with UTF-16 text
    kClearViewport = 29,
    kPushClip = 30,     // width, height
    kPopClip = 31,
    kZoom = 32,         // zoom bits
    kLbAssignColors = 33,  // colours (blob)
    kLbSetTOD = 34,        // ignored, red, green, blue
    kLbAdditive = 35,      // layer, colours (blob), six values
    kLbProcess = 36,       // six values
    kLbParticle = 37,      // x bits, y bits, colour, half-size bits, texture, three values
    kFrameEnd = 38,        // the frame was presented
    kScreenshot = 39,      // the screenshot number the live driver used
    // Frames before this point were not kept: what follows starts from the state they left.
    kGap = 50,
};


class RecordWriter {
public:
    explicit RecordWriter(Tag tag) : tag_(tag) {}
    RecordWriter& I32(int32_t value) {
        uint32_t v = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) payload_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    RecordWriter& U32(uint32_t value) { return I32(static_cast<int32_t>(value)); }
    RecordWriter& F32(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return U32(bits);
    }
    RecordWriter& I64(int64_t value) {
        U32(static_cast<uint32_t>(static_cast<uint64_t>(value)));
        return U32(static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
    }
    RecordWriter& Blob(const void* data, size_t size) {
        U32(static_cast<uint32_t>(size));
        const auto* bytes = static_cast<const uint8_t*>(data);
        if (size > 0) payload_.insert(payload_.end(), bytes, bytes + size);
        return *this;
    }
    // Appends the whole record (header and payload) to `out`.
    void AppendTo(std::vector<uint8_t>& out) const {
        const uint16_t tag = static_cast<uint16_t>(tag_);
        const uint32_t size = static_cast<uint32_t>(payload_.size());
        out.push_back(static_cast<uint8_t>(tag));
        out.push_back(static_cast<uint8_t>(tag >> 8));
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
        out.insert(out.end(), payload_.begin(), payload_.end());
    }

private:
    Tag tag_;
    std::vector<uint8_t> payload_;
};

// Reads one record's payload; any read past its end sets failed() and yields zeros, so a cut or
// damaged record is reported rather than read beyond.
class RecordReader {
public:
    RecordReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int32_t I32() {
        if (size_ - offset_ < 4) return Fail();
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data_[offset_ + i]) << (8 * i);
        offset_ += 4;
        return static_cast<int32_t>(v);
    }
    uint32_t U32() { return static_cast<uint32_t>(I32()); }
    float F32() {
        const uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    int64_t I64() {
        const uint64_t low = U32(), high = U32();
        return static_cast<int64_t>(low | (high << 32));
    }
    std::vector<uint8_t> Blob() {
        const uint32_t size = U32();
        if (failed_ || size_ - offset_ < size) {
            Fail();
            return {};
        }
        std::vector<uint8_t> bytes(data_ + offset_, data_ + offset_ + size);
        offset_ += size;
        return bytes;
    }
    bool failed() const { return failed_; }
    bool AtEnd() const { return offset_ == size_; }

private:
    int32_t Fail() {
        failed_ = true;
        offset_ = size_;
        return 0;
    }
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
    bool failed_ = false;
};

// Walks the records of a byte range. Next() is false at the end and on a cut header or payload
// (then Cut() is true).
class RecordWalker {
public:
    RecordWalker(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Next() {
        if (offset_ == size_) return false;
        if (size_ - offset_ < kRecordHeaderSize) return Cut();
        const uint8_t* h = data_ + offset_;
        tag_ = static_cast<Tag>(static_cast<uint16_t>(h[0] | (h[1] << 8)));
        const uint32_t length = static_cast<uint32_t>(h[2]) | (static_cast<uint32_t>(h[3]) << 8) |
                                (static_cast<uint32_t>(h[4]) << 16) | (static_cast<uint32_t>(h[5]) << 24);
        if (size_ - offset_ - kRecordHeaderSize < length) return Cut();
        start_ = offset_;
        payload_ = h + kRecordHeaderSize;
        payloadSize_ = length;
        offset_ += kRecordHeaderSize + length;
        return true;
    }
    Tag tag() const { return tag_; }
    RecordReader Payload() const { return RecordReader(payload_, payloadSize_); }
    size_t RecordStart() const { return start_; }
    size_t RecordEnd() const { return offset_; }
    bool cut() const { return cut_; }

private:
    bool Cut() {
        cut_ = true;
        return false;
    }
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0, start_ = 0;
    const uint8_t* payload_ = nullptr;
    size_t payloadSize_ = 0;
    Tag tag_ = Tag::kGap;
    bool cut_ = false;
};

}  // namespace framerec
