// Writing the files the drivers play: RIFF WAVE effects and format-0 standard MIDI tunes. Used by
// the demo-installation writer and by tests that need files of a known content.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio {

// A RIFF WAVE file of PCM samples. `samples` are interleaved 16-bit values; `bitsPerSample` 8 or 16
// chooses how they are stored (8-bit stores the high byte, offset to unsigned).
std::vector<uint8_t> EncodeWave(const std::vector<int16_t>& samples, int32_t sampleRate, int32_t channels,
                                int32_t bitsPerSample = 16);

struct MidiNote {
    uint32_t startTick;
    uint32_t lengthTicks;
    uint8_t key;       // 60 is middle C
    uint8_t velocity;  // 1 … 127
};

// A one-track (format 0) standard MIDI file on channel 0 with the given General MIDI program,
// `ticksPerQuarter` ticks to a quarter note at 120 beats a minute.
std::vector<uint8_t> EncodeMidi(const std::vector<MidiNote>& notes, uint8_t program, uint16_t ticksPerQuarter = 480);

// Replaces the file with the bytes in one step (formats::ReplaceFile); false when it cannot be
// written, and then any old file is left as it was.
bool WriteFileBytes(const std::string& nativePath, const std::vector<uint8_t>& bytes);

}  // namespace audio
