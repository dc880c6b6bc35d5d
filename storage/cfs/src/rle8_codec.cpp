// The RLE8 byte code of stored files: a control byte with bit 7 set repeats the next byte
// (control & 0x7F) times, one with bit 7 clear copies the next (control & 0x7F) bytes.
//
// The encoder's choices (runs of three always packed, a run of two packed only after literals and
// before a different byte, a final lone byte as a run of one) are kept as they are, so that saving
// a file gives the same bytes as before.
#include <cstdint>
#include <cstring>

#include "storage/cfs.h"

namespace {

constexpr uint32_t kRunFlag = 0x80;
constexpr uint32_t kCountMask = 0x7F;
constexpr uint32_t kMaxCount = 127;

struct Encoder {
    uint8_t* out = nullptr;
    size_t written = 0;
    uint8_t literal[kMaxCount];
    uint32_t literalCount = 0;
    uint8_t runValue = 0;
    uint32_t runLength = 0;

    void EmitLiteral() {
        if (literalCount == 0) return;
        out[written++] = static_cast<uint8_t>(literalCount);
        std::memcpy(out + written, literal, literalCount);
        written += literalCount;
        literalCount = 0;
    }
    void EmitRun() {
        out[written++] = static_cast<uint8_t>(kRunFlag | runLength);
        out[written++] = runValue;
        runLength = 0;
    }
    void Append(uint8_t b) {
        literal[literalCount++] = b;
        if (literalCount == kMaxCount) EmitLiteral();
    }

    void Put(uint8_t b) {
        if (literalCount == 0) {
            if (runLength == 0) {
                runValue = b;
                runLength = 1;
            } else if (b == runValue) {
                if (++runLength == kMaxCount) EmitRun();
            } else if (runLength >= 3) {
                EmitRun();
                runValue = b;
                runLength = 1;
            } else {
                // A run of one or two is not worth a packet of its own before a different byte.
                for (uint32_t i = 0; i < runLength; ++i) literal[literalCount++] = runValue;
                runLength = 0;
                Append(b);
            }
            return;
        }
        if (runLength == 0) {
            if (b == literal[literalCount - 1]) {
                --literalCount;
                runValue = b;
                runLength = 2;
            } else {
                Append(b);
            }
        } else if (b == runValue) {
            if (++runLength == kMaxCount) {
                EmitLiteral();
                EmitRun();
            }
        } else {
            EmitLiteral();
            EmitRun();
            runValue = b;
            runLength = 1;
        }
    }

    void Finish() {
        EmitLiteral();
        if (runLength > 0) EmitRun();
    }
};

}  // namespace

extern "C" int32_t CFSCompressRLE8(const uint8_t* source, uint8_t* destination, int32_t length) {
    if (source == nullptr || destination == nullptr || length <= 0) return 0;
    Encoder encoder;
    encoder.out = destination;
    for (int32_t i = 0; i < length; ++i) encoder.Put(source[i]);
    encoder.Finish();
    return static_cast<int32_t>(encoder.written);
}

namespace storage {

int64_t DecodeRLE8(const uint8_t* source, size_t length, uint8_t* destination, size_t capacity) {
    size_t at = 0, written = 0;
    while (at < length) {
        const uint32_t control = source[at++];
        const size_t count = control & kCountMask;
        if (control & kRunFlag) {
            if (at >= length) return -1;
            if (count > capacity - written) return -1;
            const uint8_t value = source[at++];
            if (count != 0) std::memset(destination + written, value, count);
        } else {
            if (count > length - at || count > capacity - written) return -1;
            if (count != 0) std::memcpy(destination + written, source + at, count);
            at += count;
        }
        written += count;
    }
    return static_cast<int64_t>(written);
}

}  // namespace storage

extern "C" void CFSDecompressRLE8(const uint8_t* source, uint8_t* destination, int32_t length) {
    if (source == nullptr || destination == nullptr || length <= 0) return;
    // The destination's size is the caller's promise; only the input is bounded here.
    storage::DecodeRLE8(source, static_cast<size_t>(length), destination, SIZE_MAX);
}
