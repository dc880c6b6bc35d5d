// Standard MIDI files rendered by FluidSynth. The player follows the rendered samples (not a wall
// clock), so a track advances exactly as far as its output is consumed, on whatever thread reads.
#include <fluidsynth.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "music_source.h"
#include "platform/paths.h"
#include "wave_file.h"

namespace audio {
namespace {

// A standard MIDI file starts with its header chunk: "MThd" and a 6-byte body at least.
constexpr char kMidiHeaderId[] = "MThd";
constexpr size_t kMidiHeaderMinimum = 14;
constexpr double kMidiGain = 0.5;
constexpr size_t kRenderPiece = 256;  // FluidSynth's default of 0.2 is far quieter than the effects

// Where Debian puts General MIDI sound fonts; default-GM.sf2 is the one the system chose.
constexpr const char* kSoundFontCandidates[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

class MidiMusic final : public MusicSource {
public:
    MidiMusic(fluid_settings_t* settings, fluid_synth_t* synth, std::vector<uint8_t> file)
        : settings_(settings), synth_(synth), file_(std::move(file)) {}
    ~MidiMusic() override {
        if (player_ != nullptr) {
            fluid_player_stop(player_);
            delete_fluid_player(player_);
        }
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }

    int32_t Rate() const override { return kMixRate; }

    size_t Read(float* stereo, size_t frames) override {
        // In short pieces, so the end is noticed within one piece of the last tick.
        size_t done = 0;
        while (done < frames && !Ended()) {
            const size_t piece = std::min(kRenderPiece, frames - done);
            float* at = stereo + 2 * done;
            if (fluid_synth_write_float(synth_, static_cast<int>(piece), at, 0, 2, at, 1, 2) != FLUID_OK) break;
            done += piece;
        }
        return done;
    }

    bool Rewind() override {
        if (player_ != nullptr) {
            fluid_player_stop(player_);
            delete_fluid_player(player_);
            player_ = nullptr;
        }
        fluid_synth_system_reset(synth_);
        player_ = new_fluid_player(synth_);
        if (player_ == nullptr) return false;
        if (fluid_player_add_mem(player_, file_.data(), file_.size()) != FLUID_OK ||
            fluid_player_play(player_) != FLUID_OK) {
            delete_fluid_player(player_);
            player_ = nullptr;
            return false;
        }
        return true;
    }

private:
    bool Ended() const {
        if (player_ == nullptr || fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING) return true;
        // The player lingers for a while after the last event; the track is over at its last tick.
        const int length = fluid_player_get_total_ticks(player_);
        return length > 0 && fluid_player_get_current_tick(player_) >= length;
    }

    fluid_settings_t* settings_;
    fluid_synth_t* synth_;
    fluid_player_t* player_ = nullptr;
    std::vector<uint8_t> file_;
};

}  // namespace

std::unique_ptr<MusicSource> OpenMidiMusic(const std::string& nativePath, const std::string& soundFont, bool reverb) {
    std::vector<uint8_t> file;
    if (!ReadWholeFile(nativePath, &file, kMaximumMidiFileSize) || file.size() < kMidiHeaderMinimum ||
        std::memcmp(file.data(), kMidiHeaderId, 4) != 0)
        return nullptr;
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        // A damaged file or font is reported by our own results; the library's lines on the
        // terminal would only confuse a player.
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
    });
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) return nullptr;
    fluid_settings_setnum(settings, "synth.sample-rate", kMixRate);
    fluid_settings_setnum(settings, "synth.gain", kMidiGain);
    fluid_settings_setint(settings, "synth.reverb.active", reverb ? 1 : 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    // Only the samples of the instruments a piece selects are read from the sound font (a general
    // MIDI font holds many megabytes the game's pieces never play).
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (synth == nullptr || fluid_synth_sfload(synth, soundFont.c_str(), 1) == FLUID_FAILED) {
        if (synth != nullptr) delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return nullptr;
    }
    auto music = std::make_unique<MidiMusic>(settings, synth, std::move(file));
    if (!music->Rewind()) return nullptr;
    return music;
}

std::string FindSoundFont() {
    if (const char* chosen = std::getenv("QUORIN_SOUNDFONT")) return platform::FileExists(chosen) ? chosen : "";
    for (const char* candidate : kSoundFontCandidates)
        if (platform::FileExists(candidate)) return candidate;
    return "";
}

}  // namespace audio
