/*
 * Decodes RIFF WAVE bytes into interleaved 16-bit samples, reads whole files under a size limit,
 * and converts decoded sounds to mono or to float stereo at another rate. ParseWave locates the
 * fmt and data chunks with FindChunk, picks an encoding from the format tag and bit depth, and
 * turns each stored sample into 16 bits with DecodeSample. MixToMono and ToStereoFloat then work
 * on the resulting WaveSound. Truncated data is used as far as the file holds it rather than
 * rejected.
 */
#include "wave_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "formats/byte_fields.h"

namespace audio {
namespace {

bool HasId(std::span<const uint8_t> bytes, size_t offset, const char (&id)[5]) {
    // The bounds test comes first, so memcmp never reads past the span.
    return offset + 4 <= bytes.size() && std::memcmp(bytes.data() + offset, id, 4) == 0;
}

// A chunk's body as far as the file holds it.
struct Chunk {
    bool found = false;
    size_t offset = 0;        // of the body
    size_t declaredSize = 0;  // what the header claims
    size_t availableSize = 0; // what the file holds of it
};

// Walks the chunks after the RIFF header. A chunk that claims to run past the end of the file ends
// the walk, since nothing after it can be located.
Chunk FindChunk(std::span<const uint8_t> bytes, const char (&id)[5]) {
    size_t offset = kRiffHeaderSize;
    // Each step needs a full chunk header: four id bytes and a 32-bit body size at offset + 4.
    while (offset + kChunkHeaderSize <= bytes.size()) {
        const size_t size = formats::LoadU32(bytes, offset + 4);
        const size_t body = offset + kChunkHeaderSize;
        // The declared size is clipped to what remains, so a truncated chunk is still returned
        // with what it holds.
        const size_t available = std::min(size, bytes.size() - body);
        if (HasId(bytes, offset, id)) return Chunk{true, body, size, available};
        if (available < size) break;
        // Odd bodies are followed by a pad byte: a 17-byte body at offset 20 puts the next header
        // at 38.
        offset = body + size + (size & 1);
    }
    return Chunk{};
}

enum class Encoding { kUnsigned8, kSigned16, kSigned24, kSigned32, kFloat32, kFloat64 };

bool ChooseEncoding(uint16_t tag, uint16_t bits, Encoding* encoding) {
    // Only these tag and depth pairs decode; anything else, such as 12-bit PCM or 16-bit float,
    // makes ParseWave return kUnsupported.
    if (tag == kFormatTagPcm) {
        switch (bits) {
            case 8: *encoding = Encoding::kUnsigned8; return true;
            case 16: *encoding = Encoding::kSigned16; return true;
            case 24: *encoding = Encoding::kSigned24; return true;
            case 32: *encoding = Encoding::kSigned32; return true;
            default: return false;
        }
    }
    if (tag == kFormatTagFloat) {
        if (bits == 32) { *encoding = Encoding::kFloat32; return true; }
        if (bits == 64) { *encoding = Encoding::kFloat64; return true; }
    }
    return false;
}

int16_t FromFloat(double value) {
    // NaN is the only value unequal to itself.
    if (!(value == value)) return 0;  // NaN in a damaged file plays as silence
    // Clamping before the cast keeps out-of-range floats from overflowing int16: 1.5 becomes
    // 32767, and -1.0 becomes -32767, never -32768.
    const double scaled = std::clamp(value, -1.0, 1.0) * 32767.0;
    return static_cast<int16_t>(scaled);
}

int16_t DecodeSample(const uint8_t* at, Encoding encoding) {
    switch (encoding) {
        // Unsigned 8-bit centres on 128: 0 gives -32768, and 255 gives 32512.
        case Encoding::kUnsigned8: return static_cast<int16_t>((at[0] - 128) * 256);
        case Encoding::kSigned16: return formats::LoadI16(at);
        // Samples are little-endian, so skipping the low byte (24-bit) or low two bytes (32-bit)
        // keeps the top 16 bits and truncates the rest.
        case Encoding::kSigned24: return formats::LoadI16(at + 1);  // the top 16 bits
        case Encoding::kSigned32: return formats::LoadI16(at + 2);
        case Encoding::kFloat32: {
            const uint32_t bits = formats::LoadU32(at);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return FromFloat(value);
        }
        case Encoding::kFloat64: {
            // The 64-bit pattern is built low word first from two 32-bit loads, then reinterpreted
            // as a double.
            const uint64_t bits = formats::LoadU32(at) | (uint64_t{formats::LoadU32(at + 4)} << 32);
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return FromFloat(value);
        }
    }
    return 0;
}

}  // namespace

WaveError ParseWave(std::span<const uint8_t> bytes, WaveSound* sound) {
    if (bytes.size() < kRiffHeaderSize || !HasId(bytes, 0, "RIFF") || !HasId(bytes, 8, "WAVE"))
        return WaveError::kNotRiffWave;
    const Chunk format = FindChunk(bytes, "fmt ");
    if (!format.found) return WaveError::kNoFormat;
    // The 16-byte PCM record is what most tools write; it lacks only the extra-size field, which
    // plain samples do not use.
    if (format.declaredSize < kFormatPcmSize || format.availableSize < kFormatPcmSize)
        return WaveError::kFormatTooShort;
    // Field reads are limited to the part of the fmt body the file actually holds.
    const auto fields = bytes.subspan(format.offset, format.availableSize);
    uint16_t tag = formats::LoadU16(fields, kFormatTagOffset);
    const uint16_t channels = formats::LoadU16(fields, kFormatChannelsOffset);
    const uint32_t rate = formats::LoadU32(fields, kFormatRateOffset);
    const uint16_t bits = formats::LoadU16(fields, kFormatBitsOffset);
    // For the extensible format the tag is reread from the sub-format field before the encoding is
    // chosen; channels, rate and bits still come from the main record.
    if (tag == kFormatTagExtensible) {
        if (fields.size() < kFormatExtensibleSize) return WaveError::kFormatTooShort;
        tag = formats::LoadU16(fields, kFormatSubFormatOffset);
    }
    Encoding encoding;
    if (!ChooseEncoding(tag, bits, &encoding) || channels < 1 || channels > kMaximumChannels ||
        rate < static_cast<uint32_t>(kMinimumRate) || rate > static_cast<uint32_t>(kMaximumRate))
        return WaveError::kUnsupported;

    const Chunk data = FindChunk(bytes, "data");
    if (!data.found) return WaveError::kNoData;
    // The frame size comes from the encoding, not from the header's block-align field, which some
    // writers get wrong.
    const size_t sampleBytes = bits / 8;
    // bits / 8 is exact for every accepted encoding, because ChooseEncoding admits only multiples
    // of 8.
    const size_t frameBytes = sampleBytes * channels;
    // A trailing partial frame is dropped, and the length is capped at kMaximumSeconds of audio.
    // For example, 10 bytes of 16-bit stereo give 2 frames.
    const size_t frames = std::min(data.availableSize / frameBytes, kMaximumSeconds * rate);
    if (frames == 0) return WaveError::kNoData;

    // `sound` is written only after every check has passed, so a failed parse leaves it as it was.
    sound->sampleRate = static_cast<int32_t>(rate);
    sound->channels = channels;
    sound->samples.resize(frames * channels);
    const uint8_t* at = bytes.data() + data.offset;
    for (size_t i = 0; i < sound->samples.size(); ++i, at += sampleBytes) sound->samples[i] = DecodeSample(at, encoding);
    return WaveError::kNone;
}

bool ReadWholeFile(const std::string& nativePath, std::vector<uint8_t>* bytes, size_t limit) {
    std::FILE* file = std::fopen(nativePath.c_str(), "rb");
    if (file == nullptr) return false;
    // Cleared only once the file has opened; after a later failure it keeps whatever was read.
    bytes->clear();
    uint8_t block[64 * 1024];
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(block, 1, sizeof block, file);
        // Going past the limit fails the whole read. A file of exactly `limit` bytes passes, and
        // one byte more fails.
        if (bytes->size() + got > limit) {
            ok = false;
            break;
        }
        bytes->insert(bytes->end(), block, block + got);
        // A short block means end of file or a read error, and ferror tells them apart.
        if (got < sizeof block) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    return ok;
}

std::vector<int16_t> MixToMono(const WaveSound& sound) {
    const size_t frames = sound.Frames();
    std::vector<int16_t> mono(frames);
    for (size_t frame = 0; frame < frames; ++frame) {
        int32_t sum = 0;
        for (int32_t channel = 0; channel < sound.channels; ++channel)
            sum += sound.samples[frame * sound.channels + channel];
        // The sum is divided with truncation toward zero: channels 3 and -4 average to 0.
        mono[frame] = static_cast<int16_t>(sum / sound.channels);
    }
    return mono;
}

std::vector<float> ToStereoFloat(const WaveSound& sound, int32_t rate) {
    const size_t frames = sound.Frames();
    // An empty sound or a non-positive rate yields an empty vector.
    if (frames == 0 || sound.sampleRate <= 0 || rate <= 0) return {};
    // Fold to float stereo at the source rate first, then interpolate.
    std::vector<float> left(frames), right(frames);
    for (size_t frame = 0; frame < frames; ++frame) {
        const int16_t* at = &sound.samples[frame * sound.channels];
        if (sound.channels == 1) {
            left[frame] = right[frame] = at[0] / 32768.0f;
            continue;
        }
        float l = 0, r = 0;
        int32_t leftCount = 0, rightCount = 0;
        for (int32_t channel = 0; channel < sound.channels; ++channel) {
            // With more than two channels, even-numbered channels are averaged into left and
            // odd-numbered ones into right; six channels put 0, 2 and 4 on the left.
            if (channel % 2 == 0) { l += at[channel]; ++leftCount; }
            else { r += at[channel]; ++rightCount; }
        }
        left[frame] = l / leftCount / 32768.0f;
        right[frame] = r / rightCount / 32768.0f;
    }
    // The ratio is source frames per output frame. Going from 22050 to 44100 gives 0.5, so output
    // frame 3 sits at source position 1.5 and blends frames 1 and 2 equally.
    const double ratio = static_cast<double>(sound.sampleRate) / rate;
    // At least one frame is produced, even when downsampling a very short sound.
    const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(frames / ratio));
    std::vector<float> out(outFrames * 2);
    for (size_t i = 0; i < outFrames; ++i) {
        const double position = i * ratio;
        // Both indices are clamped to the last frame, so positions at the end repeat it instead of
        // reading past the vectors.
        const size_t index = std::min(static_cast<size_t>(position), frames - 1);
        const size_t next = std::min(index + 1, frames - 1);
        const float weight = static_cast<float>(position - static_cast<double>(index));
        out[2 * i] = left[index] + (left[next] - left[index]) * weight;
        out[2 * i + 1] = right[index] + (right[next] - right[index]) * weight;
    }
    return out;
}

}  // namespace audio
