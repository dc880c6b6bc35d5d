// "Display Settings" and "Dynamic Lighting Options": the keys each box edits, defaults written on
// opening, OK and Cancel, the inverted box, and lighting options kept when the main dialog is
// cancelled. Headless answers press the buttons; boxes are set on the dialog's description, as a
// player's clicks would leave them.
#include <gtest/gtest.h>

#include <string>

#include "display_settings.h"
#include "engine.h"
#include "entries.h"
#include "headless_answers.h"
#include "platform/profile.h"
#include "temp_folder.h"

namespace {

using display::SettingsFilePath;

// Pairs a "Display" key with the value the main dialog writes when the key is missing; flipping
// every box must turn it into 1 - value.
struct KeyDefault {
    const char* key;
    int32_t value;
};

// 1004's box shows checked while SystemMemory defaults to 0, because that box is the inverse of
// its key.
const KeyDefault kMainKeys[] = {{"3DFeatures", 1}, {"RTShadows", 1}, {"MotionBlur", 0},  {"AlphaEffects", 1},
                                {"SystemMemory", 0}, {"Force32Bit", 0}, {"PowerSaving", 0}, {"Windowed", 0}};

// Returns "(none)" for an absent key, so a test can tell an unwritten key from a written "0".
std::string Value(const char* key) { return platform::ProfileGetString("Display", key, std::string("(none)"), SettingsFilePath()); }
void Set(const char* key, const char* value) { platform::ProfileWriteString("Display", key, value, SettingsFilePath()); }

class DisplaySettingsTest : public ::testing::Test {
protected:
    // Resetting the headless answers before and after the run keeps one script's unused presses
    // from leaking into the next call.
    int32_t Run(const std::string& answers) {
        testing_support::ScopedEnvironment script("QUORIN_ANSWERS", answers);
        platform::ResetHeadlessAnswers();
        const int32_t result = display::RunSetupProgram();
        platform::ResetHeadlessAnswers();
        return result;
    }
    // Declared before current_, so the folder exists when it becomes current and is removed only
    // after the previous folder is restored, since members are destroyed in reverse order.
    testing_support::TempFolder folder_;
    testing_support::ScopedCurrentFolder current_{folder_.Path()};
};

TEST_F(DisplaySettingsTest, OpeningShowsEachKeyAndWritesTheMissingOnes) {
    // Building the main description writes the eight defaults but not HQLighting, which appears
    // only once the lighting description is built.
    const platform::DialogDescription dialog = display::DisplaySettingsDialog();
    EXPECT_EQ(dialog.title, "Display Settings");
    EXPECT_EQ(dialog.width, 186);
    EXPECT_EQ(dialog.height, 183);
    EXPECT_EQ(dialog.font, "Arial");
    // Listed top to bottom: the loop needs each box's y to be strictly greater than the one before
    // and its right edge to fit the dialog width.
    const int order[] = {1000, 1001, 1002, 1003, 1004, 1008, 1007, 1005};
    const bool checked[] = {true, true, false, true, true, false, false, false};  // 1004 shows the inverse
    int previousY = -1;
    for (size_t i = 0; i < std::size(order); ++i) {
        const platform::DialogControl* box = dialog.Find(order[i]);
        ASSERT_NE(box, nullptr) << order[i];
        EXPECT_EQ(box->kind, platform::DialogControl::Kind::CheckBox);
        EXPECT_EQ(box->checked, checked[i]) << order[i];
        EXPECT_GT(box->y, previousY) << order[i];
        EXPECT_LE(box->x + box->width, dialog.width);
        previousY = box->y;
    }
    // These controls must end within the dialog's height; 1006 is the button that opens the
    // lighting box.
    for (int id : {1, 1006, 2}) {
        ASSERT_NE(dialog.Find(id), nullptr) << id;
        EXPECT_LE(dialog.Find(id)->y + dialog.Find(id)->height, dialog.height);
    }
    EXPECT_EQ(dialog.Find(1006)->caption, "Lighting");
    for (const KeyDefault& key : kMainKeys) EXPECT_EQ(Value(key.key), std::to_string(key.value)) << key.key;
    EXPECT_EQ(Value("HQLighting"), "(none)");

    const platform::DialogDescription lighting = display::LightingOptionsDialog();
    EXPECT_EQ(lighting.title, "Dynamic Lighting Options");
    EXPECT_EQ(lighting.width, 177);
    EXPECT_EQ(lighting.height, 73);
    EXPECT_FALSE(lighting.Find(1000)->checked);
    EXPECT_TRUE(lighting.Find(1001)->checked);
    EXPECT_EQ(Value("HQLighting"), "0");
    EXPECT_EQ(Value("HQFilter"), "1");
}

// Storing a description with every box flipped puts 1 - default in every key, the inverse box
// included, since both its display and its stored value flip.
TEST_F(DisplaySettingsTest, EveryBoxWritesItsKeyAndHardwareAccelerationIsTheInverse) {
    platform::DialogDescription dialog = display::DisplaySettingsDialog();
    for (platform::DialogControl& control : dialog.controls)
        if (control.kind == platform::DialogControl::Kind::CheckBox) control.checked = !control.checked;
    display::StoreDisplaySettings(dialog);
    for (const KeyDefault& key : kMainKeys) EXPECT_EQ(Value(key.key), std::to_string(1 - key.value)) << key.key;

    platform::DialogDescription lighting = display::LightingOptionsDialog();
    lighting.Find(1000)->checked = true;
    lighting.Find(1001)->checked = false;
    display::StoreLightingOptions(lighting);
    EXPECT_EQ(Value("HQLighting"), "1");
    EXPECT_EQ(Value("HQFilter"), "0");
}

TEST_F(DisplaySettingsTest, OkWritesTheBoxesCancelWritesNothingAndLightingIsStoredByItsOwnOk) {
    // A value other than 0 or 1 shows which dialog wrote what: a written box becomes 1.
    struct Case {
        const char* answers;
        int32_t result;
        const char* features;  // 3DFeatures afterwards
        const char* lighting;  // HQLighting afterwards
    };
    // Answers are button presses in order: "Lighting,OK,Cancel" opens the lighting box, whose OK
    // writes HQLighting 1, then the main Cancel returns 0 and leaves 3DFeatures at 5.
    const Case cases[] = {
        {"OK", 1, "1", "5"},
        {"Cancel", 0, "5", "5"},
        {"[close]", 0, "5", "5"},
        {"Lighting,OK,Cancel", 0, "5", "1"},  // cancelling the main dialog keeps the lighting options
        {"Lighting,Cancel,OK", 1, "1", "5"},
        {"Lighting,OK,OK", 1, "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        // Seeding 5 before each case makes any write by either dialog show up as a change to 0 or
        // 1.
        Set("3DFeatures", "5");
        Set("HQLighting", "5");
        EXPECT_EQ(Run(c.answers), c.result);
        EXPECT_EQ(Value("3DFeatures"), c.features);
        EXPECT_EQ(Value("HQLighting"), c.lighting);
    }
}

}  // namespace
