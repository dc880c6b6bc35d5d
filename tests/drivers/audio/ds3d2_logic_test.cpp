// The positional driver's decisions on their own: which slot a new effect takes, and the music
// fade's steps and volume curve.
#include <gtest/gtest.h>

#include <set>

#include "effect_slots.h"
#include "music_fade.h"

namespace {

TEST(EffectSlots, OldestSlotWinsTiesSpreadAndFreshSlotsDrop) {
    // A fixed seed makes the tie draws the same on every run.
    std::mt19937 random(7);
    audio::EffectSlots slots;
    // Ages count down with each AgeSlots call and stop at 0, so a lower age means an older slot;
    // slot 5, at 100, is the oldest.
    for (int i = 0; i < audio::kEffectSlotCount; ++i) slots[i].age = 30000 + i;
    slots[5].age = 100;
    EXPECT_EQ(audio::ChooseTargetSlot(slots, random), 5);

    // Ties go to every tied slot over many draws, never to another.
    slots[9].age = 100;
    std::set<int> chosen;
    // Two hundred draws make it all but certain that both tied slots come up.
    for (int draw = 0; draw < 200; ++draw) chosen.insert(audio::ChooseTargetSlot(slots, random));
    EXPECT_EQ(chosen, (std::set<int>{5, 9}));

    for (auto& slot : slots) slot.age = audio::kFreshAge;
    // With every slot just started, no slot is chosen, shown by -1.
    EXPECT_EQ(audio::ChooseTargetSlot(slots, random), -1);
    // Nine agings keep every slot inside the ten-update guard; the tenth lets a slot through.
    for (int update = 0; update < 9; ++update) audio::AgeSlots(slots);
    EXPECT_EQ(audio::ChooseTargetSlot(slots, random), -1) << "every slot started within ten updates";
    audio::AgeSlots(slots);
    EXPECT_NE(audio::ChooseTargetSlot(slots, random), -1);

    slots[0].age = 0;
    audio::AgeSlots(slots);
    EXPECT_EQ(slots[0].age, 0) << "ages stop at 0";
}

TEST(MusicFade, TrackChangeTakesEightyUpdatesAtSpeedOne) {
    audio::MusicFade fade;
    fade.requested = 1;
    // From silence there is nothing to fade out, so the first step switches to the requested
    // track.
    audio::FadeResult result = audio::AdvanceFade(fade);
    EXPECT_TRUE(result.trackChanged) << "from silence the first track starts at once";
    EXPECT_EQ(fade.current, 1);
    // Eighty steps of 1/80 bring the level up to exactly 1.0.
    for (int update = 0; update < 80; ++update) audio::AdvanceFade(fade);
    EXPECT_DOUBLE_EQ(fade.level, 1.0);

    fade.requested = 2;
    // Seventy-nine steps lower the level while keeping the old track; the eightieth reaches 0 and
    // switches.
    for (int update = 1; update < 80; ++update) {
        result = audio::AdvanceFade(fade);
        ASSERT_FALSE(result.trackChanged) << update;
        ASSERT_TRUE(result.levelChanged);
    }
    EXPECT_GT(fade.level, 0.0);
    result = audio::AdvanceFade(fade);
    EXPECT_TRUE(result.trackChanged);
    EXPECT_EQ(fade.current, 2);
    EXPECT_EQ(fade.level, 0.0);

    // Speed 2 halves the fade; a nonsense speed keeps the last good one.
    audio::SetFadeSpeed(fade, 2.0f);
    audio::SetFadeSpeed(fade, -1.0f);
    audio::SetFadeSpeed(fade, std::numeric_limits<float>::quiet_NaN());
    // At speed 2 each step moves 0.025, so 40 steps bring the level from 0 to 1.0.
    for (int update = 0; update < 40; ++update) audio::AdvanceFade(fade);
    EXPECT_DOUBLE_EQ(fade.level, 1.0);
}

TEST(MusicFade, VolumeCurve) {
    // Volume in hundredths of a decibel is -10000 + trunc(9250 x level); at 0.5 that gives
    // trunc(4625).
    EXPECT_EQ(audio::MusicVolume(0.0), -10000);
    EXPECT_EQ(audio::MusicVolume(1.0), -750);
    EXPECT_EQ(audio::MusicVolume(0.5), -10000 + 4625);
    EXPECT_EQ(audio::MusicVolume(0.0125), -10000 + 115);  // truncated, not rounded (115.625)
    // VolumeToGain turns hundredths of a decibel into amplitude: 10^(-7.5/20) ≈ 0.4217, and -10000
    // gives 10^-5.
    EXPECT_NEAR(audio::VolumeToGain(-750), 0.4217, 1e-4);
    EXPECT_NEAR(audio::VolumeToGain(-10000), 1e-5, 1e-9);
}

}  // namespace
