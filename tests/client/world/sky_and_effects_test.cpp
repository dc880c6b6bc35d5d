// The sky, particles, doors and area effects with a seeded generator and a hand-driven clock.
#include <gtest/gtest.h>

#include <vector>

#include "world/lighting/light_lattice.h"
#include "world/lighting/map_effects.h"
#include "world/lighting/particles.h"
#include "world/lighting/sky.h"

namespace {

using namespace world::lighting;

// Bytes below 0x80 give full light (-1). From 0x80 up, the level follows the low bits, held
// between 1 and 6, and night starts at 4.
TEST(Darkness, TimeBytes) {
    const struct {
        uint8_t byte;
        int level;
        bool night;
    } cases[] = {{0x00, -1, false}, {0x7F, -1, false}, {0x80, 1, false}, {0x81, 1, false}, {0x83, 3, false},
                 {0x84, 4, true},   {0x86, 6, true},   {0x87, 6, true},  {0x90, 6, true},  {0xFF, 6, true}};
    for (const auto& c : cases) {
        Darkness d;
        ASSERT_TRUE(d.OnTimeByte(&c.byte, 1));
        EXPECT_EQ(d.level, c.level) << int(c.byte);
        EXPECT_EQ(d.night, c.night) << int(c.byte);
    }
    Darkness d;
    // A null byte pointer with zero length is refused.
    EXPECT_FALSE(d.OnTimeByte(nullptr, 0));
}

TEST(Darkness, SmoothsTowardsTheFramesLevel) {
    Darkness d;
    d.level = 6;
    d.BeginFrame();
    // Smoothing moves 0.05 per unit of its argument towards the frame's level: 10 gives 0.5, and
    // 1000 stops at 6 instead of overshooting.
    d.Smooth(10);
    EXPECT_DOUBLE_EQ(d.smoothed, 0.5);
    d.Smooth(1000);
    EXPECT_DOUBLE_EQ(d.smoothed, 6);
    d.frameLevel = -1;  // full light
    d.Smooth(20);
    // A frame level of -1 pulls down from 6, and 20 units move it by 1, to 5.
    EXPECT_DOUBLE_EQ(d.smoothed, 5);
}

TEST(Weather, MessagesAndBadIntensity) {
    Weather w;
    const uint8_t rain[] = {0x02, 0x00, 0x40};
    ASSERT_TRUE(w.OnWeather(rain, 3));
    EXPECT_EQ(w.flags, 2);
    // The intensity is the signed little-endian 16-bit value after the flags byte.
    EXPECT_EQ(w.intensity, 0x4000);
    const uint8_t negative[] = {0x03, 0x00, 0x80};
    ASSERT_TRUE(w.OnWeather(negative, 3));
    EXPECT_EQ(w.intensity, 0) << "a negative intensity is no weather";
    // A two-byte message is refused and leaves the flags from the message before it, 3.
    EXPECT_FALSE(w.OnWeather(rain, 2));
    EXPECT_EQ(w.flags, 3);
}

TEST(Weather, RainFallsAroundTheViewAndNothingWithoutIntensity) {
    Sky sky;
    ParticleSystem particles;
    const uint8_t heavy[] = {0x02, 0xFF, 0x7F};
    sky.TheWeather().OnWeather(heavy, 3);
    // Intensity 0x7FFF releases drops around tile (300, 200).
    sky.StepWeather(1.0, 0, 300, 200, particles);
    // One tick at 1.0 leaves 0.7: six drops.
    ASSERT_EQ(particles.Count(), 6u);
    particles.ForEach([](const Particle& p) {
        EXPECT_EQ(p.mode, 2);
        EXPECT_EQ(p.level, 8);
        EXPECT_NEAR(p.tx, 300, 26);
        EXPECT_NEAR(p.ty, 200, 26);
        EXPECT_GE(p.vz, -32);
        EXPECT_LE(p.vz, -24);
        EXPECT_EQ(p.life, 40);
    });
    sky.StepWeather(1.0, 0, 300, 200, particles);  // 1.7, 1.4, 1.1: three ticks
    // The first step made 6 drops and the second made three ticks of 6 more, so 6 + 18 = 24.
    EXPECT_EQ(particles.Count(), 24u);

    Sky dry;
    ParticleSystem none;
    const uint8_t zero[] = {0x07, 0x00, 0x00};
    dry.TheWeather().OnWeather(zero, 3);
    for (int i = 0; i < 100; ++i) dry.StepWeather(1.0, 0, 300, 200, none);
    EXPECT_EQ(none.Count(), 0u);
}

TEST(Weather, LightningAtNightFlashesAfterAQuarterSecondWithThunder) {
    Sky sky;
    std::vector<int> sounds;
    // The second action gets the thunder sound with its offset from the view, within 25 tiles.
    sky.SetActions({nullptr, [&](int sound, int dx, int dy) {
                        sounds.push_back(sound);
                        EXPECT_LE(std::abs(dx), 25);
                        EXPECT_LE(std::abs(dy), 25);
                    },
                    nullptr});
    const uint8_t storm[] = {0x04, 0xFF, 0x7F};
    sky.TheWeather().OnWeather(storm, 3);
    const uint8_t night = 0x86;
    sky.TheDarkness().OnTimeByte(&night, 1);
    sky.TheDarkness().BeginFrame();
    ParticleSystem particles;
    uint32_t now = 0;
    int flashAt = -1;
    // Frames are 45 ms apart, and the loop stops at the first flash or after 5000 frames.
    for (int frame = 0; frame < 5000 && flashAt < 0; ++frame, now += 45) {
        sky.StepWeather(1.0, now, 0, 0, particles);
        const int ambient = sky.Ambient(now);
        if (sky.Flashing()) {
            flashAt = frame;
            // The flash ambient depends on darkness level 6.
            EXPECT_EQ(ambient, 269 - 14 * 6);
        } else {
            EXPECT_EQ(ambient, AmbientGrey(0));  // the smoothed darkness was never moved here
        }
    }
    ASSERT_GE(flashAt, 0) << "a flash in 5000 frames";
    // Exactly one thunder sound plays before the first flash.
    EXPECT_EQ(sounds, std::vector<int>{kThunderSound});

    Sky day;
    day.TheWeather().OnWeather(storm, 3);
    for (int frame = 0; frame < 5000; ++frame) {
        day.StepWeather(1.0, frame * 45u, 0, 0, particles);
        day.Ambient(frame * 45u);
        ASSERT_FALSE(day.Flashing()) << "no lightning by day";
    }
}

TEST(Sky, AmbienceNeedsSixBytesAndWaveCounts) {
    Sky sky;
    std::vector<int> music;
    sky.SetActions({nullptr, nullptr, [&](int track) { music.push_back(track); }});
    const uint8_t five[] = {1, 0, 2, 0, 3};
    // A five-byte ambience is refused and starts no music.
    EXPECT_FALSE(sky.OnAmbience(five, 5));
    sky.StepAmbience(0, true);
    EXPECT_TRUE(music.empty());
    const uint8_t six[] = {4, 0, 2, 0, 3, 0};
    ASSERT_TRUE(sky.OnAmbience(six, 6));
    sky.StepAmbience(1000, true);
    sky.StepAmbience(1050, true);  // within 126 ms: nothing
    sky.StepAmbience(1200, false);
    // Track 4 starts at 1000, a step within 126 ms does nothing, and a step with false at 1200
    // sends -1.
    EXPECT_EQ(music, (std::vector<int>{4, -1}));

    const uint8_t wave[] = {':', 3};
    // A wave message must start with ':'.
    ASSERT_TRUE(sky.OnWave(wave, 2));
    const uint8_t notWave[] = {'x', 3};
    EXPECT_FALSE(sky.OnWave(notWave, 2));
    float phase = 0;
    EXPECT_EQ(sky.StepWave(2, false, &phase), 8192);
    EXPECT_EQ(sky.StepWave(2, false, &phase), 8192);
    EXPECT_EQ(sky.StepWave(2, false, &phase), 0);
    EXPECT_EQ(sky.StepWave(2, true, &phase), 4096);
    // Four steps of 2 advance the phase by 0.18 per unit, 0.18 × 8 in total.
    EXPECT_FLOAT_EQ(phase, 0.18f * 8);
}

TEST(Particles, TheBlockDropsWhatItCannotHold) {
    ParticleSystem particles(10);
    int added = 0;
    // Add returns null once all ten slots are taken.
    for (int i = 0; i < 12; ++i) added += particles.Add(Particle{}) != nullptr;
    EXPECT_EQ(added, 10);
    EXPECT_EQ(particles.Count(), 10u);
    EXPECT_EQ(particles.Dropped(), 2u);
    // Dead ones give their slots back.
    particles.Step(1.0, {}, nullptr);
    EXPECT_EQ(particles.Count(), 0u);
    EXPECT_NE(particles.Add(Particle{}), nullptr);
}

TEST(Particles, StepMovesCullsFadesAndBursts) {
    ParticleSystem particles;
    ParticleView view{100, 100, 0, 0, 0, 0};
    Particle p;
    p.tx = 100, p.ty = 100, p.level = 0;
    p.oz = 50;
    p.life = 5;
    p.colour = 0x336699;
    p.mode = 3;
    particles.Add(p);
    Particle off = p;
    off.tx = 130;  // far right of the view
    particles.Add(off);
    struct Queued {
        float x, y;
        uint32_t colour;
        float half;
        int texture;
    };
    std::vector<Queued> queued;
    auto sink = [&](float x, float y, uint32_t c, float h, int t) { queued.push_back({x, y, c, h, t}); };
    particles.Step(1.0, view, sink);
    ASSERT_EQ(queued.size(), 1u);
    // A particle on the view's centre tile is placed at screen x 320.
    EXPECT_FLOAT_EQ(queued[0].x, 320);
    // z velocity -1 after the step; z 49: y = 16 * 34 - 352 - 49.
    EXPECT_FLOAT_EQ(queued[0].y, 16 * 34 - 352 - 49);
    // The alpha byte is the remaining life times 31.75, above the particle's colour.
    EXPECT_EQ(queued[0].colour, static_cast<uint32_t>(5 * 31.75) << 24 | 0x336699u);
    EXPECT_FLOAT_EQ(queued[0].half, 3.5f);
    // The texture passed to the sink is the particle's mode; the off particle, at tx 130, is
    // culled and never queued.
    EXPECT_EQ(queued[0].texture, 3);

    ParticleSystem bursting;
    Particle rocket = p;
    rocket.mode = kBurstRing;
    rocket.life = 1;
    bursting.Add(rocket);
    bursting.Step(1.0, view, nullptr);
    // A burst-ring rocket at the end of its life is replaced by 32 particles.
    EXPECT_EQ(bursting.Count(), 32u) << "a ring every 0.2 radians";
}

TEST(Particles, EffectsWaitForTheEmissionClockUnlessForced) {
    ParticleSystem particles;
    particles.AdvanceClocks(0.5);
    EXPECT_EQ(particles.Trigger(0, 1, 1, 0, 0, 0, false), 0) << "effect 0 needs 0.9";
    EXPECT_EQ(particles.Trigger(2, 1, 1, 0, 0, 0, false), 0) << "effect 2 needs 0.6";
    // Forcing ignores the clock.
    EXPECT_GT(particles.Trigger(0, 1, 1, 0, 0, 0, true), 0) << "forced";
    particles.AdvanceClocks(0.15);
    // At 0.65 the clock passes effect 2's 0.6 but not effect 0's 0.9.
    EXPECT_GT(particles.Trigger(2, 1, 1, 0, 0, 0, false), 0);
    EXPECT_EQ(particles.Trigger(0, 1, 1, 0, 0, 0, false), 0);
    EXPECT_GT(particles.Trigger(102, 1, 1, 0, 0, 0, false), 0) << "102 is effect 2";
    particles.AdvanceClocks(5);
    EXPECT_GT(particles.Trigger(0, 1, 1, 0, 0, 0, false), 0) << "the clock reached 1";
    particles.AdvanceClocks(0.1);
    // Once the clock has passed 1 in a frame, it restarts, so adding 0.1 gives 0.1.
    EXPECT_DOUBLE_EQ(particles.EmissionClock(), 0.1) << "and restarted after that frame";
}

TEST(Doors, StatesFadesAndRequests) {
    DoorBook doors;
    std::vector<int> asked;
    // Requests go out through this callback and are recorded as map × 1000 + x.
    doors.SetRequester([&](int map, int x, int, int) { asked.push_back(map * 1000 + x); });
    // The layout is map, a zero byte, y and x as little-endian 16-bit values, then the instant and
    // state bytes: eight bytes in all.
    auto message = [](int map, int x, int y, int instant, int state) {
        return std::vector<uint8_t>{static_cast<uint8_t>(map), 0, static_cast<uint8_t>(y), static_cast<uint8_t>(y >> 8),
                                    static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(instant),
                                    static_cast<uint8_t>(state)};
    };
    EXPECT_EQ(doors.Openness(3, 10, 20, 0, 0), 0.0);
    EXPECT_EQ(doors.Openness(3, 10, 20, 0, 4999), 0.0);
    EXPECT_EQ(doors.Openness(3, 10, 20, 0, 5000), 0.0);
    // An unknown door asks at 0 and again at 5000, but not at 4999, while only one request stays
    // pending.
    EXPECT_EQ(asked, (std::vector<int>{3010, 3010})) << "once per 5000 ms";
    ASSERT_EQ(doors.Requests().size(), 1u);

    auto other = message(4, 10, 20, 1, 1);
    EXPECT_FALSE(doors.OnDoorState(other.data(), other.size(), 3)) << "another map's door";
    auto shortOne = message(3, 10, 20, 1, 1);
    // Seven bytes are one short of a message and are refused.
    EXPECT_FALSE(doors.OnDoorState(shortOne.data(), 7, 3));
    auto open = message(3, 10, 20, 0, 1);
    ASSERT_TRUE(doors.OnDoorState(open.data(), open.size(), 3));
    EXPECT_TRUE(doors.Requests().empty()) << "the answer ends the request";
    auto close = message(3, 10, 20, 0, 0);
    doors.OnDoorState(close.data(), close.size(), 3);
    doors.Step(7);
    // After a non-instant close, the fade moves with Step and not with the time argument: Step(7)
    // leaves it half open.
    EXPECT_DOUBLE_EQ(doors.Openness(3, 10, 20, 0, 6000), 0.5);
    doors.Step(100);
    EXPECT_DOUBLE_EQ(doors.Openness(3, 10, 20, 0, 6000), 0.0);
    auto instantOpen = message(3, 10, 20, 1, 1);
    doors.OnDoorState(instantOpen.data(), instantOpen.size(), 3);
    EXPECT_DOUBLE_EQ(doors.Openness(3, 10, 20, 0, 6000), 1.0);
    auto instantShut = message(3, 10, 20, 1, 0);
    doors.OnDoorState(instantShut.data(), instantShut.size(), 3);
    EXPECT_DOUBLE_EQ(doors.Openness(3, 10, 20, 0, 6000), 0.0) << "the first row at once";
}

// x takes 9 bits, y the next 9 and the level bits 18 and up; the packed value and then radius,
// effect and a 16-bit duration make seven bytes.
std::vector<uint8_t> AreaRecord(int x, int y, int level, int radius, int effect, int duration) {
    const uint32_t p = static_cast<uint32_t>(x | y << 9 | level << 18);
    return {static_cast<uint8_t>(p >> 15), static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8 & 0x7F),
            static_cast<uint8_t>(radius), static_cast<uint8_t>(effect), static_cast<uint8_t>(duration),
            static_cast<uint8_t>(duration >> 8)};
}

TEST(AreaEffects, RecordsTriggersAndEveryExpiredEntryGoes) {
    AreaEffects areas;
    std::vector<uint8_t> payload{3};
    // The payload's first byte, 3, is the map, followed by three seven-byte records.
    for (auto r : {AreaRecord(300, 301, 2, 5, 7, 100), AreaRecord(400, 100, 0, 2, 9, 10), AreaRecord(302, 300, 0, 5, 8, 20)}) payload.insert(payload.end(), r.begin(), r.end());
    // The two trailing bytes are too short for a record and are skipped without refusing the
    // message.
    payload.push_back(1);  // a record cut short
    payload.push_back(2);
    ASSERT_TRUE(areas.OnAreaEffects(payload.data(), payload.size(), 3, 1000));
    ASSERT_EQ(areas.Effects().size(), 3u);
    EXPECT_EQ(areas.Effects()[0].x, 300);
    EXPECT_EQ(areas.Effects()[0].y, 301);
    EXPECT_EQ(areas.Effects()[0].level, 2);
    EXPECT_EQ(areas.Effects()[0].radiusSquared, 25);
    // A duration counts in 50 ms units: 100 gives 5000 ms after 1000.
    EXPECT_EQ(areas.Effects()[0].expiry, 1000u + 5000u);
    EXPECT_FALSE(areas.OnAreaEffects(payload.data(), payload.size(), 4, 1000)) << "another map";

    std::vector<int> fired;
    auto trigger = [&](int effect, int, int, int) { fired.push_back(effect); };
    areas.Step(301, 300, 1100, trigger);
    // From (301,300), effect 7 at squared distance 2 and effect 8 at 1 are within radius² 25,
    // while effect 9 at (400,100) is not; they fire in record order.
    EXPECT_EQ(fired, (std::vector<int>{7, 8})) << "within the radius only";
    // At 2100 the second (1500) and third (2000) have expired; the first (6000) stays.
    areas.Step(0, 0, 2100, trigger);
    ASSERT_EQ(areas.Effects().size(), 1u);
    EXPECT_EQ(areas.Effects()[0].effect, 7);
}

}  // namespace
