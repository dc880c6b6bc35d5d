// Music tracks decoded to float stereo frames on demand, so a driver can stream them: MP3 through
// libmpg123, standard MIDI files rendered by FluidSynth with a General MIDI sound font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace audio {

// Rate of rendered MIDI music and of the simple driver's mixer.
inline constexpr int32_t kMixRate = 44100;

class MusicSource {
public:
    virtual ~MusicSource() = default;
    // Frames per second of what Read delivers.
    virtual int32_t Rate() const = 0;
    // Fills up to `frames` interleaved stereo frames; fewer (0 at the end) when the track ends.
    virtual size_t Read(float* stereo, size_t frames) = 0;
    // Starts the track over; false when that is impossible.
    virtual bool Rewind() = 0;
};

// Opens an MP3 file; nullptr when it cannot be opened or holds no decodable audio.
std::unique_ptr<MusicSource> OpenMp3Music(const std::string& nativePath);

// Opens a standard MIDI file with the given sound font; nullptr when the file is no MIDI file or
// the synthesizer cannot start. `reverb` turns on the synthesizer's reverb.
std::unique_ptr<MusicSource> OpenMidiMusic(const std::string& nativePath, const std::string& soundFont, bool reverb);

// The General MIDI sound font to render MIDI music with: $QUORIN_SOUNDFONT when set (even when it
// names no file, so a player or a test can switch MIDI off), else the first one installed in the
// system's sound font folder. Empty when there is none.
std::string FindSoundFont();

// Largest music file we read into memory (MIDI files are tiny; this only bounds damaged input).
inline constexpr size_t kMaximumMidiFileSize = 16u << 20;

}  // namespace audio
