// RIFF WAVE sound effects: a bounds-checked reader for files from the installation (and from any
// modder), and the conversions the two drivers need: mono for positional sources, float stereo at
// the mixer's rate for the simple driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace audio {

// Why a file is not a playable sound; each reason has its own player-facing text in the drivers.
enum class WaveError {
    kNone,
    kNotRiffWave,      // no "RIFF" ... "WAVE" header
    kNoFormat,         // no "fmt " chunk
    kFormatTooShort,   // the format chunk (or the file) ends before the fields we need
    kNoData,           // no "data" chunk, or not one whole sample frame in it
    kUnsupported,      // a compressed encoding, a sample size or a rate we do not convert
};

// Decoded samples, 16-bit signed, channels interleaved.
struct WaveSound {
    int32_t sampleRate = 0;
    int32_t channels = 0;
    std::vector<int16_t> samples;

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Layout of the file: the 12-byte RIFF header, then chunks of an 8-byte header (four-letter id,
// little-endian 32-bit size) and a body padded to an even length.
inline constexpr size_t kRiffHeaderSize = 12;
inline constexpr size_t kChunkHeaderSize = 8;
// Format chunk fields (offsets in its body). 16 bytes are the classic PCM record; the 2-byte extra
// size follows in the 18-byte form, and the extensible form carries its real encoding at 24.
inline constexpr size_t kFormatTagOffset = 0;
inline constexpr size_t kFormatChannelsOffset = 2;
inline constexpr size_t kFormatRateOffset = 4;
inline constexpr size_t kFormatBitsOffset = 14;
inline constexpr size_t kFormatPcmSize = 16;
inline constexpr size_t kFormatSubFormatOffset = 24;
inline constexpr size_t kFormatExtensibleSize = 40;
inline constexpr uint16_t kFormatTagPcm = 1;
inline constexpr uint16_t kFormatTagFloat = 3;
inline constexpr uint16_t kFormatTagExtensible = 0xFFFE;

// What we accept: anything a sound editor writes as plain samples, within sane bounds, so a damaged
// header cannot make a converter allocate without limit.
inline constexpr int32_t kMinimumRate = 1000;
inline constexpr int32_t kMaximumRate = 384000;
inline constexpr int32_t kMaximumChannels = 8;
inline constexpr size_t kMaximumWaveFileSize = 64u << 20;
// Longer sounds play their first two minutes: converting a long low-rate file to the mixer's rate
// would otherwise take memory out of all proportion to the file.
inline constexpr size_t kMaximumSeconds = 120;

// Parses a whole file. A data chunk that claims more than the file holds plays what is there; a
// partial last frame is dropped; beyond kMaximumSeconds the sound is cut. Chunks may come in any order; unknown ones are skipped.
WaveError ParseWave(std::span<const uint8_t> bytes, WaveSound* sound);

// Reads a file of at most `limit` bytes; false when it cannot be opened or read or is larger.
bool ReadWholeFile(const std::string& nativePath, std::vector<uint8_t>* bytes, size_t limit);

// The channels averaged into one.
std::vector<int16_t> MixToMono(const WaveSound& sound);

// Float stereo frames at `rate` (linear interpolation): mono is spread to both sides, more than two
// channels are folded onto left (even) and right (odd).
std::vector<float> ToStereoFloat(const WaveSound& sound, int32_t rate);

}  // namespace audio
