// Q_ds3d2 loaded from the game folder as the client loads it, rendering what a player would hear
// into memory through OpenAL Soft's loopback device.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "music_source.h"
#include "platform/profile.h"
#include "../../support/temp_folder.h"

namespace {

using audio_test::AudioDriver;
using audio_test::Render;
using audio_test::Rms;
using testing_support::ScopedCurrentFolder;
using testing_support::ScopedEnvironment;
using testing_support::TempFolder;

// Render rate of the driver's render entry; it turns frame counts into seconds and frequencies
// into Goertzel coefficients.
constexpr int32_t kRate = audio::kRenderRate;

// OpenAL Soft reads its settings once: no real device, no log lines.
const bool openAlQuiet = [] {
    // The lambda runs during static initialization, before any test loads the driver. Overwrite
    // flag 0 leaves values the caller already set.
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    return true;
}();

// Every text the driver hands to the chat callback, in order. It is global because the callback is
// a plain function pointer with no context, and SetUp and several tests clear it between steps.
std::vector<std::string> messages;
void Collect(const char* text) { messages.emplace_back(text); }

class Ds3d2 : public ::testing::Test {
protected:
    // One library load serves the whole suite, so each test must leave the engine unloaded for the
    // next Start to succeed; TearDown calls unload for that.
    static void SetUpTestSuite() { driver = audio_test::LoadDriver("Q_ds3d2.so"); }
    static void TearDownTestSuite() {
        // The handle is freed, then the struct is reset so no test sees entries into an unloaded
        // library.
        platform::FreeLibrary(driver.library);
        driver = AudioDriver{};
    }

    // If loading failed, init is null and every test stops here. The callback is registered again
    // for each test after clearing, and SFXDIR exists before any effect is written into it.
    void SetUp() override {
        ASSERT_NE(driver.init, nullptr);
        messages.clear();
        driver.chat(&Collect);
        std::filesystem::create_directories(folder.Path() / "SFXDIR");
    }

    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the engine stops while the
        // current folder and environment still point at the temporary installation.
        driver.unload();  // harmless when not started; the message is not checked here
    }

    void Start() {
        // On failure the first message from the driver is shown as the reason.
        ASSERT_EQ(driver.init(nullptr, drivers::kAudioInitValue), 1) << (messages.empty() ? "" : messages[0]);
    }

    void WriteEffect(int number, const std::vector<uint8_t>& bytes) {
        // Effects are looked up relative to the current folder as SFXDIR/SND<number>.WAV.
        audio_test::WriteBytes(folder.Path() / "SFXDIR" / ("SND" + std::to_string(number) + ".WAV"), bytes);
    }
    void WriteToneEffect(int number, double frequency = 440, int32_t rate = 22050, int32_t channels = 1,
                         int32_t bits = 16) {
        // Always a one-second sine, so waiting one second of output lets the effect end.
        WriteEffect(number, audio::EncodeWave(audio_test::Tone(frequency, 1.0, rate, channels), rate, channels, bits));
    }
    void WriteTrack(int number, const char* extension, const std::vector<uint8_t>& bytes) {
        // Tracks go in musdir as M<number> plus the given extension; writing both extensions for
        // one number lets a test check which one is chosen.
        audio_test::WriteBytes(folder.Path() / "musdir" / ("M" + std::to_string(number) + extension), bytes);
    }

    static AudioDriver driver;
    TempFolder folder;
    // Members are built in declaration order, so folder exists before it becomes current. They are
    // destroyed in reverse, so the old current folder comes back before the temporary folder is
    // removed.
    ScopedCurrentFolder current{folder.Path()};
    // Makes Start open the in-memory device whose output Render reads.
    ScopedEnvironment renderIntoMemory{"QUORIN_AUDIO_RENDER", "1"};
};

// Definition of the shared static driver; it is empty until SetUpTestSuite fills it.
AudioDriver Ds3d2::driver;

TEST_F(Ds3d2, IdentifiesItselfAndListsEveryAudioEntry) {
    EXPECT_EQ(driver.type(), drivers::kKindAudio);
    EXPECT_STREQ(driver.name(), "DirectAudio");
    // Every entry in the audio entry table must be exported, not only the ones the fixture binds.
    for (const drivers::DriverEntry& entry : drivers::kAudioEntries)
        EXPECT_NE(platform::BindEntry(driver.library, entry.name), nullptr) << entry.name;
    EXPECT_NE(driver.setup, nullptr);
    EXPECT_NE(driver.render, nullptr);
}

TEST_F(Ds3d2, StartAndUnloadOnlyOnceAndNothingBeforeStart) {
    // Before Start, wave and unload both return 0 and each posts one message; the expected list
    // below follows the order of these calls.
    EXPECT_EQ(driver.wave(1, 0, 0, 0), 0);
    EXPECT_EQ(driver.unload(), 0);
    Start();
    // A second init while running returns 0 and posts the third message.
    EXPECT_EQ(driver.init(nullptr, 4), 0);
    EXPECT_EQ(driver.unload(), 1);
    EXPECT_EQ(messages, (std::vector<std::string>{"Q_DS3D2: PlayAudioWave: Not initialized.",
                                                  "Q_DS3D2: UnloadAudioEngine: Not initialized.",
                                                  "Q_DS3D2: InitAudioEngine: Already initialized."}));
    // The settings read at start are in the file afterwards.
    const std::string ini = (folder.Path() / "QUORIN.INI").string();
    // The settings were absent before Start; afterwards the defaults it used are stored in the INI
    // file in the current folder.
    EXPECT_EQ(platform::ProfileGetString("Audio", "HQAudio", "?", ini), "0");
    EXPECT_EQ(platform::ProfileGetString("Audio", "MusicEnable", "?", ini), "1");
    EXPECT_EQ(platform::ProfileGetString("Audio", "SoundEnable", "?", ini), "1");
}

TEST_F(Ds3d2, PositionPansBetweenChannels) {
    WriteToneEffect(3);
    Start();
    // Number -1 is accepted as a listener reset without playing anything.
    EXPECT_EQ(driver.wave(-1, 0, 0, 0), 1) << "listener reset";
    const std::vector<float> quiet = Render(driver, 2048);
    // An exact 0.0 holds because the in-memory device outputs pure silence when nothing plays.
    EXPECT_EQ(Rms(quiet).Total(), 0.0) << "nothing plays before an effect starts";

    struct Case {
        const char* name;
        float x;
        bool leftLouder;
    };
    // The sound sits four units to the left and then to the right of the listener, with y and z at
    // 0.
    for (const Case& c : {Case{"left", -4.0f, true}, Case{"right", 4.0f, false}}) {
        ASSERT_EQ(driver.wave(3, c.x, 0.0f, 0.0f), 1) << c.name;
        // Only frames from 1024 on are measured, so the onset at the start of the stretch does not
        // weigh.
        const audio_test::ChannelLevels levels = Rms(Render(driver, 4096), 1024);
        ASSERT_GT(levels.Total(), 0.01) << c.name;
        const double louder = c.leftLouder ? levels.left : levels.right;
        const double softer = c.leftLouder ? levels.right : levels.left;
        // Twice the RMS is about 6 dB, a margin a centred or unpanned sound would not reach.
        EXPECT_GT(louder, softer * 2) << c.name << ": " << levels.left << " / " << levels.right;
        // One second of output, the length of the tone, so the next case starts with the first one
        // finished.
        Render(driver, kRate);  // the effect ends before the next case
    }
    // The streamed text is built only on failure, so messages[0] is read only when a message
    // exists.
    EXPECT_TRUE(messages.empty()) << messages[0];
}

TEST_F(Ds3d2, DistanceLowersTheLevel) {
    WriteToneEffect(4);
    Start();
    // The near copy plays one unit in front of the listener and sets the reference level.
    driver.wave(4, 0.0f, 1.0f, 0.0f);
    const double near = Rms(Render(driver, 4096), 1024).Total();
    // Forty updates age every slot past the ten-update guard, so the second start is accepted.
    for (int i = 0; i < 40; ++i) driver.update();
    // Every slot is old now; a second start of the same effect far away replaces nothing but a slot.
    driver.wave(4, 0.0f, 8.0f, 0.0f);
    std::vector<float> both = Render(driver, 4096);
    EXPECT_GT(near, 0.01);
    // A far copy as loud as the near one would lift the combined level well beyond 1.3 times the
    // near level.
    EXPECT_LT(Rms(both, 1024).Total(), near * 1.3) << "the far copy adds little";
}

TEST_F(Ds3d2, OddFormatsPlay) {
    struct Case {
        int32_t rate, channels, bits;
    };
    const Case cases[] = {{11025, 1, 8}, {48000, 2, 16}, {8000, 2, 8}, {44100, 1, 16}};
    Start();
    // Each case uses its own effect number, so a decoded sound held in a slot from an earlier case
    // is never replayed instead of the new file.
    int number = 10;
    for (const Case& c : cases) {
        WriteToneEffect(number, 300, c.rate, c.channels, c.bits);
        // Ten updates clear the ten-update guard left by the previous case's start.
        for (int i = 0; i < 10; ++i) driver.update();
        EXPECT_EQ(driver.wave(number, 0.0f, 1.0f, 0.0f), 1) << c.rate << "/" << c.channels << "/" << c.bits;
        EXPECT_GT(Rms(Render(driver, 2048), 512).Total(), 0.01) << c.rate << "/" << c.channels << "/" << c.bits;
        // Forty updates and 44100 frames let the slowest case end before the next one, which is at
        // most one second of tone at its own rate.
        for (int i = 0; i < 40; ++i) driver.update();
        Render(driver, 44100);  // let it end
        ++number;
    }
    EXPECT_TRUE(messages.empty()) << messages[0];
}

TEST_F(Ds3d2, BadEffectFilesReportAndStaySilent) {
    // A valid file; each broken variant below is cut or altered from it.
    const std::vector<uint8_t> good = audio::EncodeWave(audio_test::Tone(440, 0.2, 22050), 22050, 1);
    std::vector<uint8_t> noRiff = good;
    // Byte 8 is the first byte of the WAVE form type after the RIFF id and size, so the file is no
    // longer a RIFF WAVE.
    noRiff[8] = 'X';
    // Keeps the 12-byte RIFF header and appends a format chunk that declares and holds a body too
    // short for a full format.
    std::vector<uint8_t> shortFormat(good.begin(), good.begin() + 12);
    for (uint8_t b : std::initializer_list<uint8_t>{'f', 'm', 't', ' ', 10, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0, 0})
        shortFormat.push_back(b);
    // Only the RIFF header remains, so there is no format chunk at all.
    std::vector<uint8_t> noFormat(good.begin(), good.begin() + 12);
    // Keeps the RIFF header and one chunk header with 18 body bytes; the expected message shows
    // the format is found there but no data is.
    std::vector<uint8_t> noData(good.begin(), good.begin() + 12 + 8 + 18);
    std::vector<uint8_t> adpcm = good;
    // Byte 20 is the first byte of the format tag when the format chunk comes first; tag 2 is not
    // PCM, so parsing passes and creating the buffer fails.
    adpcm[20] = 2;
    struct Case {
        int number;
        std::vector<uint8_t> file;  // empty: no file at all
        const char* text;
    };
    const Case cases[] = {
        {20, {}, "Could not open sound file."},
        {21, noRiff, "Could not locate WAVE RIFF chunk inside sound file."},
        {22, noFormat, "Could not locate wave format information inside sound file."},
        {23, shortFormat, "Wave format information inside sound file not extensive enough."},
        {24, noData, "Could not located waveform data inside sound file."},
        {25, adpcm, "Could not create 2D sound buffer."},
    };
    // Files are written before Start; case 20 gets none, so opening it fails.
    for (const Case& c : cases)
        if (!c.file.empty()) WriteEffect(c.number, c.file);
    Start();
    for (const Case& c : cases) {
        messages.clear();
        // Each bad file makes the start return 0 and posts exactly one LoadWAVBuffer message with
        // the case's text.
        EXPECT_EQ(driver.wave(c.number, 0, 0, 0), 0) << c.text;
        EXPECT_EQ(messages, std::vector<std::string>{std::string("Q_DS3D2: LoadWAVBuffer: ") + c.text});
    }
    // None of the refused starts left anything sounding.
    EXPECT_EQ(Rms(Render(driver, 2048)).Total(), 0.0);
}

TEST_F(Ds3d2, NumbersOutsideTheEffectsAreRefused) {
    Start();
    // Numbers from 0 to 255 name effect files and -1 and -2 are controls, so 256, another negative
    // and a large value are refused.
    for (int32_t number : {256, -3, 100000}) {
        messages.clear();
        EXPECT_EQ(driver.wave(number, 0, 0, 0), 0) << number;
        EXPECT_EQ(messages, std::vector<std::string>{"Q_DS3D2: PlayAudioWave: Invalid audio file requested."});
    }
    // Number -2 takes x as the music fade speed and returns 1.
    EXPECT_EQ(driver.wave(-2, 1.5f, 0, 0), 1) << "fade speed";
}

TEST_F(Ds3d2, SoundDisabledRefusesEveryNumberSilently) {
    WriteToneEffect(1);
    // SoundEnable is read at Start, so it must be written before Start to take effect.
    platform::ProfileWriteInt("Audio", "SoundEnable", 0, (folder.Path() / "QUORIN.INI").string());
    Start();
    // With sound off, even the -1 and -2 controls return 0, and no message is posted.
    for (int32_t number : {1, 0, -1, -2, 256}) EXPECT_EQ(driver.wave(number, 0, 0, 0), 0) << number;
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Rms(Render(driver, 2048)).Total(), 0.0);
}

TEST_F(Ds3d2, BurstBeyondThirtyTwoEffectsIsDroppedForTenUpdates) {
    WriteToneEffect(7);
    Start();
    // Thirty-two starts fill every slot.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(driver.wave(7, 0, 1, 0), 1) << i;
    // The thirty-third start finds every slot fresh and is dropped without a message.
    EXPECT_EQ(driver.wave(7, 0, 1, 0), 0);
    // Nine updates are not enough: each slot is still within ten updates of its start.
    for (int i = 0; i < 9; ++i) driver.update();
    EXPECT_EQ(driver.wave(7, 0, 1, 0), 0) << "every slot started within the last ten updates";
    // The tenth update ages the slots past the guard, so the next start takes a slot.
    driver.update();
    EXPECT_EQ(driver.wave(7, 0, 1, 0), 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Ds3d2, HeldEffectReplaysWithoutItsFile) {
    WriteToneEffect(8);
    Start();
    ASSERT_EQ(driver.wave(8, 0, 1, 0), 1);
    // The file is gone before the replay, so only the decoded sound kept in a slot can supply it.
    std::filesystem::remove(folder.Path() / "SFXDIR" / "SND8.WAV");
    driver.update();
    EXPECT_EQ(driver.wave(8, 0, 1, 0), 1) << "a slot holds the decoded sound";
    EXPECT_TRUE(messages.empty());
    EXPECT_GT(Rms(Render(driver, 2048), 512).Total(), 0.01);
}

// Music: two steady notes of different pitch, so each track can be heard apart in the mix.
class Ds3d2Music : public Ds3d2 {
protected:
    static constexpr uint8_t kFirstKey = 69, kSecondKey = 78;  // 440 and 740 Hz
    static constexpr int32_t kStretch = 2048;  // rendered per update
    static constexpr size_t kSettle = 512;     // frames a gain change takes to settle

    void SetUp() override {
        Ds3d2::SetUp();
        // MIDI cannot sound without a font, so every music test is skipped rather than failed.
        if (audio::FindSoundFont().empty()) GTEST_SKIP() << "no General MIDI sound font installed";
        WriteTrack(1, ".mid", audio_test::SteadyTune(kFirstKey));
        WriteTrack(2, ".mid", audio_test::SteadyTune(kSecondKey));
    }

    // One update and a stretch of output; the strengths of both tracks' notes in it.
    std::pair<double, double> Step() {
        driver.update();
        const std::vector<float> out = Render(driver, kStretch);
        // Frames from kSettle on count, so the strengths reflect the gain set by this update after
        // it has settled.
        return {audio_test::ToneStrength(out, audio_test::KeyFrequency(kFirstKey), kRate, kSettle),
                audio_test::ToneStrength(out, audio_test::KeyFrequency(kSecondKey), kRate, kSettle)};
    }
};

TEST_F(Ds3d2Music, TrackChangeFadesOverEightyUpdates) {
    Start();
    driver.midi(1);
    for (int i = 0; i < 81; ++i) Step();  // starts at once, then 80 updates of fade-in
    double full = 0;
    // The mean over four stretches is the full-level reference for the decibel checks below.
    for (int i = 0; i < 4; ++i) full += Step().first / 4;
    ASSERT_GT(full, 1e-3);

    driver.midi(2);
    for (int update = 1; update <= 80; ++update) {
        const auto [first, second] = Step();
        if (update == 20 || update == 40 || update == 60 || update == 79) {
            // -100 dB + 92.5 dB x level, against -7.5 dB at full level.
            const double level = 1.0 - update * 0.0125;
            const double expected = (std::trunc(9250 * level) - 9250) / 100.0;
            EXPECT_NEAR(audio_test::Decibels(first / full), expected, 1.5) << "update " << update;
            // The new track stays silent throughout; it starts only after the old one has faded
            // out.
            EXPECT_LT(second, full * 1e-4) << "update " << update;
        }
        if (update == 80) {
            // Update 80 brings the level to 0 and the track change, so the old note is gone.
            EXPECT_LT(first, full * 1e-4) << "the old track has stopped";
        }
    }
    double second = 0;
    // The new track starts at level 0 on update 80 and gains 0.0125 per update, so 40 updates
    // later it is at 0.5, about -46 dB relative to full.
    for (int update = 81; update <= 120; ++update) second = Step().second;
    EXPECT_NEAR(audio_test::Decibels(second / full), (std::trunc(9250 * 0.5) - 9250) / 100.0, 3.0)
        << "the new track is halfway in";
}

TEST_F(Ds3d2Music, RequestingTheFadingTrackAgainTurnsTheFadeAround) {
    Start();
    driver.midi(1);
    for (int i = 0; i < 81; ++i) Step();
    // A single stretch at full level serves as the reference here.
    const double full = Step().first;
    driver.midi(2);
    double lowest = full;
    // After 40 updates of fade-out toward track 2, the level is about halfway down.
    for (int i = 0; i < 40; ++i) lowest = Step().first;
    driver.midi(1);
    double last = 0;
    for (int i = 0; i < 40; ++i) {
        last = Step().first;
        // Each step staying above half the lowest level shows the fade turned upward from where it
        // was instead of restarting from silence.
        EXPECT_GT(last, lowest * 0.5) << "never restarted from silence, update " << i;
    }
    // Forty updates back up undo the forty down, returning to full level within 15%.
    EXPECT_NEAR(last / full, 1.0, 0.15);
}

TEST_F(Ds3d2Music, FadeSpeedScalesTheFade) {
    Start();
    driver.midi(1);
    for (int i = 0; i < 81; ++i) Step();
    const double full = Step().first;
    driver.midi(2);
    // Number -2 with x = 2.0 doubles the fade speed, so each update moves 0.025.
    driver.wave(-2, 2.0f, 0, 0);
    for (int i = 0; i < 38; ++i) Step();
    // Level 0.025 after 39 double steps: -100 dB + 2.31 dB, against -7.5 dB at full level.
    EXPECT_NEAR(audio_test::Decibels(Step().first / full), (231 - 9250) / 100.0, 1.5) << "still fading";
    // The fortieth double step reaches level 0, where the old track stops.
    EXPECT_LT(Step().first, full * 1e-6) << "gone after 40";
}

TEST_F(Ds3d2Music, Mp3TracksAreChosenOverMidiAndLoop) {
    // The fixture comes from the source tree, not the temporary installation, so it is copied in
    // below.
    std::ifstream fixture(std::string(std::getenv("QUORIN_SOURCE_DIR")) + "/tests/drivers/audio/data/tone440.mp3",
                          std::ios::binary);
    const std::vector<uint8_t> mp3((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>());
    // Guards against a missing fixture, which would read as an empty vector.
    ASSERT_GT(mp3.size(), 1000u);
    WriteTrack(8, ".mp3", mp3);
    // Both files exist for track 8; the MIDI one plays only the second key, so strength at the
    // first key's frequency shows the MP3 won.
    WriteTrack(8, ".mid", audio_test::SteadyTune(kSecondKey));
    // Half the bytes of the one-second file, cut in the middle of a frame; it must still loop.
    WriteTrack(9, ".mp3", std::vector<uint8_t>(mp3.begin(), mp3.begin() + mp3.size() / 2));  // cut mid-frame
    Start();
    for (int32_t track : {8, 9}) {
        driver.midi(track);
        for (int i = 0; i < 81; ++i) Step();  // in and up to full level
        // Three seconds of a one-second file (half a second when cut): it loops without a gap
        // longer than a stretch.
        for (int stretch = 0; stretch < 3 * kRate / kStretch; ++stretch) {
            // The MIDI file beside it plays 740 Hz only; 440 Hz this strong is the MP3's sine.
            ASSERT_GT(Step().first, 1e-2) << "track " << track << ", stretch " << stretch;
        }
        // Stop fades out over 80 updates, so 81 steps leave silence before the next track is
        // requested.
        driver.stop();
        for (int i = 0; i < 81; ++i) Step();
    }
    EXPECT_TRUE(messages.empty()) << messages[0];
}

TEST_F(Ds3d2Music, BrokenOrMissingTracksAreSilent) {
    // A MIDI header followed by a track header whose body is absent from the file.
    WriteTrack(3, ".mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0x10});
    // The bytes do not begin with a MIDI header.
    WriteTrack(4, ".mid", {'n', 'o', 't', ' ', 'm', 'i', 'd', 'i', 0, 0, 0, 0, 0, 0, 0});
    std::vector<uint8_t> garbage(3000);
    // Deterministic bytes that no MP3 decoder should turn into sound.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 73 + 11);
    WriteTrack(5, ".mp3", garbage);
    WriteTrack(6, ".mp3", {0xFF, 0xFB, 0x90, 0x64, 0x00});  // a frame header and nothing after it
    Start();
    // Track 9 is never written in this test, so it covers a missing file.
    for (int32_t track : {3, 4, 5, 6, 9}) {
        driver.midi(track);
        double loudest = 0;
        for (int i = 0; i < 5; ++i) {
            driver.update();
            loudest = std::max(loudest, Rms(Render(driver, 4096)).Total());
        }
        // Exact silence: a broken or missing track must produce no output at all, and no message
        // either.
        EXPECT_EQ(loudest, 0.0) << "track " << track;
    }
    EXPECT_TRUE(messages.empty()) << messages[0];
}

TEST_F(Ds3d2Music, MissingSoundFontSilencesMidiWithOneMessage) {
    // The font path points at a file that is not there, so no font is found.
    ScopedEnvironment noFont("QUORIN_SOUNDFONT", (folder.Path() / "none.sf2").string());
    Start();
    // Three requests, including a repeat, still give exactly one message.
    for (int32_t track : {1, 2, 1}) {
        driver.midi(track);
        // Ninety updates exceed the 80-update fade, so any track that had started would be
        // audible.
        for (int i = 0; i < 90; ++i) driver.update();
        EXPECT_EQ(Rms(Render(driver, 4096)).Total(), 0.0);
    }
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Q_DS3D2: PlayAudioMidi: No General MIDI sound font is installed; MIDI music stays silent."});
}

TEST_F(Ds3d2Music, MusicDisabledStaysSilent) {
    platform::ProfileWriteInt("Audio", "MusicEnable", 0, (folder.Path() / "QUORIN.INI").string());
    Start();
    driver.midi(1);
    // With music off, nothing reaches the output at any step.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Step().first, 0.0);
}

TEST_F(Ds3d2Music, StopFadesOutAndTheNextTrackStartsAtOnce) {
    Start();
    driver.midi(1);
    for (int i = 0; i < 81; ++i) Step();
    driver.stop();
    for (int i = 0; i < 80; ++i) Step();
    // Eighty updates of fade-out plus one more leave exact silence.
    EXPECT_EQ(Step().first, 0.0);
    for (int i = 0; i < 30; ++i) Step();  // silence has nothing to fade out
    // From silence a new track starts at once, with no fade-out to wait for.
    driver.midi(2);
    for (int i = 0; i < 41; ++i) Step();
    // Forty-one steps into the fade-in, the second track's note must be present.
    EXPECT_GT(Step().second, 0.0);
}

TEST_F(Ds3d2, SettingsDialogStoresAllFiveKeysOnOkOnly) {
    const std::string ini = (folder.Path() / "QUORIN.INI").string();
    platform::ProfileWriteInt("Audio", "SoundEnable", 0, ini);
    // The dialog takes its answers in order from this list: the first setup call gets Cancel, the
    // second gets OK.
    ScopedEnvironment answers("QUORIN_ANSWERS", "Cancel,OK");
    // Cancel returns 0 and stores none of the keys.
    EXPECT_EQ(driver.setup(), 0);
    EXPECT_FALSE(platform::ProfileHasKey("Audio", "SwordClinks", ini)) << "Cancel stores nothing";
    // OK returns 1 and writes all five keys; SoundEnable keeps the 0 already in the file, and
    // MusicEnable takes its default 1.
    EXPECT_EQ(driver.setup(), 1);
    for (const char* key : {"HQAudio", "MusicReverb", "SwordClinks"})
        EXPECT_EQ(platform::ProfileGetString("Audio", key, "?", ini), "0") << key;
    EXPECT_EQ(platform::ProfileGetString("Audio", "MusicEnable", "?", ini), "1");
    EXPECT_EQ(platform::ProfileGetString("Audio", "SoundEnable", "?", ini), "0");
}

TEST_F(Ds3d2, PlaysToTheSystemDeviceWhenNotRendering) {
    // The inner setting replaces the fixture's 1 for this test only, and it is restored first when
    // the test ends.
    ScopedEnvironment device("QUORIN_AUDIO_RENDER", "0");
    WriteToneEffect(2);
    Start();
    EXPECT_EQ(driver.wave(2, 1, 0, 0), 1);
    float out[8];
    // With a real device open, the render entry fills nothing and returns 0 frames.
    EXPECT_EQ(driver.render(out, 4), 0) << "nothing to render from a real device";
    // After this unload, TearDown's own unload finds nothing running and returns 0.
    EXPECT_EQ(driver.unload(), 1);
}

}  // namespace
