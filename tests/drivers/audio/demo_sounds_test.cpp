// The demo installation's sounds and music, written by datakit, played by both drivers.
#include <gtest/gtest.h>

#include <string>

#include "../../support/temp_folder.h"
#include "audio_test_support.h"
#include "music_source.h"
#include "platform/process.h"

namespace {

using audio_test::Render;
using audio_test::Rms;
using testing_support::ScopedCurrentFolder;
using testing_support::ScopedEnvironment;
using testing_support::TempFolder;

// Effect numbers passed to the wave entry in turn; each must render above 0.01 RMS, so the
// installation datakit writes has to hold a playable file for every one.
constexpr int kEffects[] = {20, 90, 91, 92};
// Track numbers passed to the MIDI entry; they are checked only when a General MIDI sound font is
// found.
constexpr int kTracks[] = {7, 1};

class DemoSounds : public ::testing::TestWithParam<const char*> {
protected:
    // Runs datakit on the game and patches folders inside the temporary folder. A handle above 0
    // means it started, and exit code 0 means it finished. A failed ASSERT here ends the test
    // before its body runs.
    void SetUp() override {
        const std::string datakit = std::string(std::getenv("QUORIN_GAME_DIR")) + "/datakit";
        const int process = platform::StartProgram(
            datakit, {(folder.Path() / "game").string(), (folder.Path() / "patches").string()});
        ASSERT_GT(process, 0);
        ASSERT_EQ(platform::WaitProgram(process), 0);
    }

    TempFolder folder;
    ScopedEnvironment renderIntoMemory{"QUORIN_AUDIO_RENDER", "1"};
};

TEST_P(DemoSounds, EveryEffectAndTuneIsHeard) {
    // Overwrite flag 0 keeps any value the caller set; otherwise OpenAL Soft uses its null backend
    // instead of a real device.
    setenv("ALSOFT_DRIVERS", "null", 0);
    ScopedCurrentFolder current(folder.Path() / "game");
    audio_test::AudioDriver driver = audio_test::LoadDriver(GetParam());
    ASSERT_NE(driver.init, nullptr);
    ASSERT_EQ(driver.init(nullptr, 4), 1);
    for (int effect : kEffects) {
        // Ten updates before each start, because the positional driver refuses a new effect while
        // every slot started within the last ten updates.
        for (int i = 0; i < 10; ++i) driver.update();
        EXPECT_EQ(driver.wave(effect, 0.0f, 1.0f, 0.0f), 1) << effect;
        EXPECT_GT(Rms(Render(driver, 4096)).Total(), 0.01) << effect;
        // Two seconds of output at the render rate let the effect end before the next one, so each
        // level check measures one effect only.
        Render(driver, 2 * audio::kRenderRate);  // let it end
    }
    if (!audio::FindSoundFont().empty()) {
        for (int track : kTracks) {
            double loudest = 0;
            driver.midi(track);
            for (int i = 0; i < 100; ++i) {  // past the fade-in of the positional driver
                driver.update();
                loudest = std::max(loudest, Rms(Render(driver, 1024)).Total());
            }
            // The loudest stretch counts, not the last one, so a track that has just looped or
            // paused still passes.
            EXPECT_GT(loudest, 0.01) << "track " << track;
        }
    }
    EXPECT_EQ(driver.unload(), 1);
    platform::FreeLibrary(driver.library);
}

// Each test runs once per driver file name, loaded from the game folder by LoadDriver.
INSTANTIATE_TEST_SUITE_P(BothDrivers, DemoSounds, ::testing::Values("Q_ds3d2.so", "q_wavout.so"));

}  // namespace
