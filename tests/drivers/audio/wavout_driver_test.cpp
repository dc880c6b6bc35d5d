// q_wavout loaded from the game folder, its mix rendered into memory; one test plays to SDL's
// dummy device as a player's machine would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/temp_folder.h"
#include "audio_test_support.h"
#include "music_source.h"

namespace {

using audio_test::AudioDriver;
using audio_test::Render;
using audio_test::Rms;
using testing_support::ScopedCurrentFolder;
using testing_support::ScopedEnvironment;
using testing_support::TempFolder;

// Render(driver, kRate) yields one second of the mix, so kRate / 2 frames is half a second and
// kRate / 4 a quarter.
constexpr int32_t kRate = audio::kRenderRate;

// The driver is loaded once and shared by every test, while each test gets its own temporary
// folder, made the current folder, and its own environment setting. The members are built in
// declaration order, so `folder` exists before `current` takes its path.
class WaveOut : public ::testing::Test {
protected:
    // A failed load leaves the entry points null; SetUp's assertion then fails each test instead
    // of calling through a null pointer.
    static void SetUpTestSuite() { driver = audio_test::LoadDriver("q_wavout.so"); }
    static void TearDownTestSuite() {
        // The entry points are cleared along with the library so no pointer into the freed library
        // is kept.
        platform::FreeLibrary(driver.library);
        driver = AudioDriver{};
    }

    void SetUp() override { ASSERT_NE(driver.init, nullptr); }
    // Unloading after every test makes the next test's init start from nothing.
    void TearDown() override { driver.unload(); }

    // Writes SFXDIR/SND<number>.WAV in the test's current folder: a 440 Hz tone of the given
    // length, encoded at the given rate, channel count and sample size.
    void WriteEffect(int number, double seconds, int32_t rate = 22050, int32_t channels = 1, int32_t bits = 16) {
        audio_test::WriteBytes(folder.Path() / "SFXDIR" / ("SND" + std::to_string(number) + ".WAV"),
                               audio::EncodeWave(audio_test::Tone(440, seconds, rate, channels), rate, channels, bits));
    }
    // Writes MUSDIR/M<number>.MID in the same folder.
    void WriteTrack(int number, const std::vector<uint8_t>& bytes) {
        audio_test::WriteBytes(folder.Path() / "MUSDIR" / ("M" + std::to_string(number) + ".MID"), bytes);
    }
    // Half a second of one recorder note.
    static std::vector<uint8_t> ShortTune() { return audio::EncodeMidi({{0, 480, 69, 110}}, 74); }

    static AudioDriver driver;
    TempFolder folder;
    ScopedCurrentFolder current{folder.Path()};
    // Every test renders into memory unless it overrides this, as PlaysToTheSystemDevice does with
    // "0".
    ScopedEnvironment renderIntoMemory{"QUORIN_AUDIO_RENDER", "1"};
};

AudioDriver WaveOut::driver;

TEST_F(WaveOut, IdentifiesItselfAndListsEveryAudioEntry) {
    EXPECT_EQ(driver.type(), drivers::kKindAudio);
    EXPECT_STREQ(driver.name(), "WaveOut");
    // Every entry in kAudioEntries must be exported; a failure names the missing entry.
    for (const drivers::DriverEntry& entry : drivers::kAudioEntries)
        EXPECT_NE(platform::BindEntry(driver.library, entry.name), nullptr) << entry.name;
}

TEST_F(WaveOut, EffectsPlayWithoutPositionInAnyPlainFormat) {
    struct Case {
        int32_t rate, channels, bits;
    };
    // Mono and stereo, 8 and 16 bits, and rates below, at and above 22050, each as a separate
    // half-second effect.
    const Case cases[] = {{22050, 1, 16}, {11025, 1, 8}, {48000, 2, 16}, {8000, 2, 8}};
    ASSERT_EQ(driver.init(nullptr, 4), 1);
    // Before any effect is started the mix must be exactly silent.
    EXPECT_EQ(Rms(Render(driver, 1024)).Total(), 0.0);
    int number = 1;
    for (const Case& c : cases) {
        // Each case writes and plays a new number, so no case hears an earlier file.
        WriteEffect(number, 0.5, c.rate, c.channels, c.bits);
        EXPECT_EQ(driver.wave(number, -50.0f, 0, 0), 1) << c.rate;
        const std::vector<float> out = Render(driver, kRate);
        // Only the first half second is measured, where the half-second tone plays.
        const audio_test::ChannelLevels half = Rms(std::vector<float>(out.begin(), out.begin() + kRate / 2));
        EXPECT_GT(half.left, 0.2) << c.rate << ": every rate is converted to the mixer's";
        // Mono and stereo sources alike must come out equally loud on both sides.
        EXPECT_NEAR(half.left, half.right, 1e-6) << "no position";
        // Measured from 64 frames past the half second to the end; the tone must have ended there
        // regardless of its source rate.
        EXPECT_EQ(Rms(out, kRate / 2 + 64).Total(), 0.0) << c.rate << ": half a second long at any rate";
        ++number;
    }
}

TEST_F(WaveOut, EffectsMixAndBadRequestsAreRefusedSilently) {
    WriteEffect(5, 1.0);
    // A file that starts like a RIFF header but stops after three more bytes.
    audio_test::WriteBytes(folder.Path() / "SFXDIR" / "SND6.WAV", {'R', 'I', 'F', 'F', 1, 2, 3});
    ASSERT_EQ(driver.init(nullptr, 4), 1);
    // 256 and the negatives are out of range, 6 is unreadable and 7 has no file; each is refused
    // with 0.
    for (int32_t number : {256, -1, -2, 6, 7}) EXPECT_EQ(driver.wave(number, 0, 0, 0), 0) << number;
    ASSERT_EQ(driver.wave(5, 0, 0, 0), 1);
    // The level of one copy over the first 4096 frames of a one-second effect.
    const double one = Rms(Render(driver, 4096)).left;
    ASSERT_EQ(driver.wave(5, 0, 0, 0), 1);
    // The second copy starts 4096 frames later; where both play they add up.
    const double two = Rms(Render(driver, 4096)).left;
    // The overlap must raise the level by more than 5%.
    EXPECT_GT(two, one * 1.05);
    EXPECT_EQ(driver.unload(), 1);
    // Once unloaded, rendering produces no frames.
    EXPECT_EQ(driver.render(nullptr, 0), 0);
}

class WaveOutMusic : public WaveOut {
protected:
    void SetUp() override {
        WaveOut::SetUp();
        // Skipping from SetUp skips the test body; TearDown still unloads.
        if (audio::FindSoundFont().empty()) GTEST_SKIP() << "no General MIDI sound font installed";
    }
    // Loudness over a stretch, after the first 256 frames.
    double Loudness(int32_t frames) { return Rms(Render(driver, frames), 256).Total(); }
};

TEST_F(WaveOutMusic, FinishedTrackRestartsWhenAskedAgainAndOnlyThen) {
    WriteTrack(1, ShortTune());
    ASSERT_EQ(driver.init(nullptr, 4), 1);
    EXPECT_EQ(driver.midi(1), 1);
    // The first quarter second of the half-second tune must be audible.
    EXPECT_GT(Loudness(kRate / 4), 0.01);
    EXPECT_EQ(driver.midi(1), 1) << "still playing: nothing happens";
    Render(driver, kRate / 4);
    // Rendering another quarter brought playback to the half second; the next quarter, measured
    // after its first 256 frames, must be silent.
    EXPECT_EQ(Loudness(kRate / 4), 0.0) << "ended half a second in, not restarted mid-way";
    EXPECT_EQ(Loudness(kRate / 4), 0.0) << "a finished track stays finished until asked for";
    EXPECT_EQ(driver.midi(1), 1);
    EXPECT_GT(Loudness(kRate / 4), 0.01) << "asked again after its end: it starts over";
    // Asking for track 0 silences the playing track.
    EXPECT_EQ(driver.midi(0), 1);
    EXPECT_EQ(Loudness(2048), 0.0) << "track 0 stops";
    driver.midi(1);
    // stop also silences a track that was just started.
    EXPECT_EQ(driver.stop(), 1);
    EXPECT_EQ(Loudness(2048), 0.0);
}

TEST_F(WaveOutMusic, BrokenTracksAreSilentAndNotRetried) {
    // Track 2 has a header followed by a truncated track chunk, track 3 is a RIFF wrapper with no
    // content and track 4 has no file.
    WriteTrack(2, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0xFF, 0xFF});
    WriteTrack(3, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 0, 0});
    ASSERT_EQ(driver.init(nullptr, 4), 1);
    for (int32_t track : {2, 3, 4}) {
        // Asked for three times in a row; each call still returns 1 and stays silent.
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(driver.midi(track), 1);
            EXPECT_EQ(Loudness(2048), 0.0) << track;
        }
    }
}

TEST_F(WaveOutMusic, MissingSoundFontSilencesMusicWithOneLine) {
    WriteTrack(1, ShortTune());
    // Points the sound font setting at a file that does not exist.
    ScopedEnvironment noFont("QUORIN_SOUNDFONT", (folder.Path() / "none.sf2").string());
    ASSERT_EQ(driver.init(nullptr, 4), 1);
    testing::internal::CaptureStderr();
    // Four requests, one of them a different track, must print the message exactly once in all.
    for (int32_t track : {1, 1, 2, 1}) {
        driver.midi(track);
        EXPECT_EQ(Loudness(2048), 0.0);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "q_wavout: no General MIDI sound font is installed; MIDI music stays silent\n");
}

TEST_F(WaveOut, PlaysToTheSystemDevice) {
    ScopedEnvironment device("QUORIN_AUDIO_RENDER", "0");
    WriteEffect(1, 0.2);
    ASSERT_EQ(driver.init(nullptr, 4), 1);
    EXPECT_EQ(driver.wave(1, 0, 0, 0), 1);
    float out[8];
    // With the device playing, render returns 0 frames.
    EXPECT_EQ(driver.render(out, 4), 0) << "a device plays it, nothing to render";
    EXPECT_EQ(driver.unload(), 1);
}

}  // namespace
