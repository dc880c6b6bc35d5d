// The spawn editor's requests, answers and save arithmetic, and the script editor's load, save and
// external editor through SCRIPT.TXT, with a recording sender and a scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/client_state.h"
#include "core/config_file.h"
#include "data/game_data.h"
#include "platform/clock.h"
#include "temp_folder.h"
#include "windows/editor/spawn_script.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// One packet as the recording sender saw it: the channel number and a copy of the payload bytes.
struct Sent {
    uint8_t channel;
    Bytes payload;
};

// Each test gets a fresh scratch folder as the program directory and exactly two monster types,
// Rat at index 0 and Wolf at index 1; TearDown empties both globals so no test sees another's
// monsters or folder.
class EditorsTest : public testing::Test {
protected:
    void SetUp() override {
        client::g_client.programDirectory = folder.String() + "/";
        client::data::g_gameData.monsters.assign(2, client::data::MonsterType{});
        client::data::g_gameData.monsters[0].name = "Rat";
        client::data::g_gameData.monsters[1].name = "Wolf";
    }
    void TearDown() override {
        client::data::g_gameData.monsters.clear();
        client::g_client.programDirectory.clear();
    }
    // Records every packet and always reports success, so tests can check the exact channel and
    // bytes of each send.
    editor::PacketSender Sender() {
        return [this](uint8_t channel, const uint8_t* payload, size_t length) {
            sent.push_back({channel, Bytes(payload, payload + length)});
            return true;
        };
    }
    editor::LineSink Lines() {
        return [this](const std::string& text) { lines.push_back(text); };
    }
    static std::string Slurp(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    testing_support::TempFolder folder;
    std::vector<Sent> sent;
    std::vector<std::string> lines;
};

// Reads a little-endian 16-bit value: the low byte sits at `at`, so bytes {0x2C, 0x01} give 300.
uint16_t U16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

TEST_F(EditorsTest, SpawnSaveClampsTheRectangleAndPacksThirtySixBytes) {
    struct Case {
        const char* x;
        const char* y;
        int region;
        uint16_t x1, x2, y1, y2;
    };
    // Worked case two: region 17 stands for 80, so x runs 500 - 80 = 420 to 580, which is cut to
    // 509; y runs 300 - 80 = 220 to 380.
    const Case cases[] = {
        {"2", "100", 5, 3, 7, 95, 105},        // x - R below 3
        {"500", "300", 17, 420, 509, 220, 380},  // region 17 means 80, x + R past 509
        {"8", "505", 5, 3, 13, 500, 509},      // x - R = 3 stays, y + R = 510 is cut to 509
        {"256", "256", 0, 256, 256, 256, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        sent.clear();
        editor::SpawnEditor spawn(Sender(), Lines());
        spawn.Open();
        // ChooseSlot already sends a request for slot 300, so the list is cleared again and only
        // the save packet is counted below.
        spawn.ChooseSlot(300, 3, 0);
        sent.clear();
        // The script name is twenty characters, so the packet shows it cut to sixteen; the monster
        // number 2 is taken from the text before the bracket.
        spawn.Fields() = {c.x, c.y, "2 [Wolf]", "a_script_name_longer", "7", 1500, c.region};
        ASSERT_TRUE(spawn.Save(3));
        ASSERT_EQ(sent.size(), 1u);
        const Bytes& p = sent[0].payload;
        EXPECT_EQ(sent[0].channel, 29);
        // Layout checked below: byte 0 is the value passed to Save, then slot, monster, delay, the
        // clamped x1, x2, y1, y2, the centre x and y, the flags, and sixteen bytes of script name.
        ASSERT_EQ(p.size(), 36u);
        EXPECT_EQ(p[0], 3);
        EXPECT_EQ(U16(p, 1), 300);
        EXPECT_EQ(p[3], 2);
        EXPECT_EQ(U16(p, 4), 1500);
        EXPECT_EQ(U16(p, 6), c.x1);
        EXPECT_EQ(U16(p, 8), c.x2);
        EXPECT_EQ(U16(p, 10), c.y1);
        EXPECT_EQ(U16(p, 12), c.y2);
        EXPECT_EQ(U16(p, 14), std::stoi(c.x));
        EXPECT_EQ(U16(p, 16), std::stoi(c.y));
        EXPECT_EQ(U16(p, 18), 7);
        EXPECT_EQ(std::string(p.begin() + 20, p.end()), "a_script_name_lo");
        // The saved slot is asked for again when the slider comes back to it.
        spawn.Tick(3, 1000);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[1].channel, 28);
    }
    // Without X, Y or a monster number nothing is sent.
    editor::SpawnEditor spawn(Sender(), Lines());
    spawn.Open();
    sent.clear();
    // Four refusals: an empty X, a Y that is not a number, a monster with no number, and flags
    // that are not a number; each logs one line and sends nothing.
    for (const editor::SpawnFields& f : {editor::SpawnFields{"", "5", "1 [Rat]", "", ""}, editor::SpawnFields{"5", "x", "1 [Rat]", "", ""},
                                         editor::SpawnFields{"5", "5", "[none]", "", ""}, editor::SpawnFields{"5", "5", "1 [Rat]", "", "lots"}}) {
        spawn.Fields() = f;
        EXPECT_FALSE(spawn.Save(3));
    }
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(lines.size(), 4u);
}

TEST_F(EditorsTest, SpawnRequestsArePacedAndAnswersFillTheFields) {
    editor::SpawnEditor spawn(Sender(), Lines());
    // Closed: neither requests nor answers.
    spawn.ChooseSlot(4, 3, 0);
    // Answer layout: monster byte, delay byte, six 16-bit values (x1, x2, y1, y2, x, y), a
    // sixteen-byte space-padded script name, and 16-bit flags, 32 bytes in all.
    Bytes entry{2, 40};
    for (uint16_t v : {250, 262, 250, 262, 256, 256}) entry.insert(entry.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
    const std::string name = "guard           ";
    entry.insert(entry.end(), name.begin(), name.end());
    entry.insert(entry.end(), {9, 0});
    // While the editor is closed, ChooseSlot sends nothing and answers are refused.
    EXPECT_FALSE(spawn.OnSpawnEntry(entry.data(), entry.size()));
    EXPECT_TRUE(sent.empty());

    spawn.Open();
    spawn.ChooseSlot(4, 3, 1000);
    // Requests must be more than 125 ms apart: nothing goes at 1100 or 1125, and the wait ends at
    // 1126.
    spawn.ChooseSlot(5, 3, 1100);  // 100 ms later: waits
    spawn.Tick(3, 1125);
    EXPECT_EQ(sent.size(), 1u);
    spawn.Tick(3, 1126);  // 126 ms after the first
    ASSERT_EQ(sent.size(), 2u);
    // The request carries the same leading 3, then slot 5 as a little-endian 16-bit value.
    EXPECT_EQ(sent[1].payload, Bytes({3, 5, 0}));
    spawn.Tick(3, 2000);  // the same slot is not asked twice
    EXPECT_EQ(sent.size(), 2u);

    ASSERT_TRUE(spawn.OnSpawnEntry(entry.data(), entry.size()));
    const editor::SpawnFields& f = spawn.Fields();
    EXPECT_EQ(f.x, "256");
    EXPECT_EQ(f.y, "256");
    EXPECT_EQ(f.monster, "2 [Wolf]");
    EXPECT_EQ(f.delay, 40);
    EXPECT_EQ(f.script, "guard");
    EXPECT_EQ(f.flags, "9");
    // Each edge lies 6 from the centre (256 - 250 and 262 - 256), so the region is 24 / 4.
    EXPECT_EQ(f.region, 6);  // 6 + 6 + 6 + 6 = 24, / 4
    // A monster byte of 0 shows as the no-monster entry rather than a number and name.
    entry[0] = 0;
    spawn.OnSpawnEntry(entry.data(), entry.size());
    EXPECT_EQ(spawn.Fields().monster, editor::kNoMonster);
    // One byte short of the 32-byte entry is refused and logged.
    EXPECT_FALSE(spawn.OnSpawnEntry(entry.data(), 31));
    EXPECT_NE(lines.back().find("cut-off spawn entry"), std::string::npos);

    // Copy keeps the fields; Paste puts them back after Assign changed them.
    spawn.Copy();
    spawn.Assign(100, 120);
    EXPECT_EQ(spawn.Fields().x, "100");
    spawn.Paste();
    EXPECT_EQ(spawn.Fields().x, "256");
    EXPECT_EQ(spawn.Fields().script, "guard");
}

// Arguments are centre x, y, then x1, x2, y1, y2; the sum of the four edge distances is divided by
// four with a floor of 1, and both of the largest rectangles here give 17.
TEST(SpawnRegion, FollowsTheRectanglesSize) {
    EXPECT_EQ(editor::RegionOf(10, 10, 10, 10, 10, 10), 1);
    EXPECT_EQ(editor::RegionOf(10, 10, 9, 10, 10, 12), 1);   // 3
    EXPECT_EQ(editor::RegionOf(10, 10, 9, 11, 9, 11), 1);    // 4 / 4
    EXPECT_EQ(editor::RegionOf(10, 10, 0, 20, 0, 20), 10);
    EXPECT_EQ(editor::RegionOf(100, 100, 82, 118, 82, 118), 17);  // 72
    EXPECT_EQ(editor::RegionOf(100, 100, 83, 118, 82, 118), 17);  // 71 / 4
}

TEST_F(EditorsTest, MonsterListNamesEachType) {
    // Entry 0 is always the no-monster line, and each type follows, numbered from 1 in list order.
    EXPECT_EQ(editor::MonsterListLines(), std::vector<std::string>({"0 [None]", "1 [Rat]", "2 [Wolf]"}));
}

// Record layout: two sixteen-byte names, seven 16-bit numbers, one byte, then a 16-bit text length
// and the text; the first 47 bytes are the fields.
TEST_F(EditorsTest, ScriptsLoadIntoScriptTxtAndAreSubmittedFromIt) {
    editor::ScriptEditor script(folder.String(), Sender(), Lines());
    const fs::path file = folder.Path() / "SCRIPT.TXT";
    Bytes record;
    const std::string names = "welcome         Warden          ";
    record.insert(record.end(), names.begin(), names.end());
    for (uint16_t v : {3, 1, 2, 0, 0, 0, 300}) record.insert(record.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
    record.push_back(1);
    const std::string text = "Hello.\r\nGoodbye.\r\n";
    record.insert(record.end(), {static_cast<uint8_t>(text.size()), 0});
    record.insert(record.end(), text.begin(), text.end());
    EXPECT_FALSE(script.OnScriptRecord(record.data(), record.size()));  // closed: ignored
    EXPECT_FALSE(fs::exists(file));

    { std::ofstream(file) << "left over"; }
    // Opening removes any SCRIPT.TXT left from before.
    script.Open();
    EXPECT_FALSE(fs::exists(file));
    // Seventeen characters is over the name limit, so Load only logs the length line and sends
    // nothing.
    script.Fields()[editor::kScriptName] = "a_name_of_17_char";
    script.Load();
    EXPECT_EQ(lines.back(), editor::kMaxLengthLine);
    EXPECT_TRUE(sent.empty());
    script.Fields()[editor::kScriptName] = "welcome";
    script.Fields()[editor::kWeapon] = "9";
    // Load sends the name padded with spaces to sixteen bytes on channel 54 and clears the other
    // fields, as the weapon shows.
    script.Load();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].channel, 54);
    EXPECT_EQ(std::string(sent[0].payload.begin(), sent[0].payload.end()), "welcome         ");
    EXPECT_EQ(script.Fields()[editor::kWeapon], "");

    // A record shorter than its text length is refused; a whole one fills the fields and the file.
    EXPECT_FALSE(script.OnScriptRecord(record.data(), record.size() - 1));
    EXPECT_FALSE(script.OnScriptRecord(record.data(), 40));
    ASSERT_TRUE(script.OnScriptRecord(record.data(), record.size()));
    // The text is written as received, carriage returns included.
    EXPECT_EQ(Slurp(file), text);
    const std::array<std::string, editor::kScriptFieldCount> filled{"welcome", "Warden", "3", "1", "2", "0", "0", "0", "300", "1"};
    EXPECT_EQ(script.Fields(), filled);

    // Save sends the fields and the file's text as it is now.
    { std::ofstream(file, std::ios::binary) << "Edited.\n"; }
    sent.clear();
    ASSERT_TRUE(script.Save());
    EXPECT_EQ(lines.back(), editor::kScriptSentLine);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].channel, 53);
    // Save sends the same 47 field bytes followed by the file's current text, with no length
    // prefix.
    Bytes expected(record.begin(), record.begin() + 47);
    const std::string edited = "Edited.\n";
    expected.insert(expected.end(), edited.begin(), edited.end());
    EXPECT_EQ(sent[0].payload, expected);

    // Refusals: an empty or missing file, a field left empty or not a number, a text too long.
    sent.clear();
    { std::ofstream(file, std::ios::trunc); }
    EXPECT_FALSE(script.Save());
    EXPECT_EQ(lines.back(), editor::kNoScriptLine);
    fs::remove(file);
    EXPECT_FALSE(script.Save());
    EXPECT_EQ(lines.back(), editor::kNoScriptLine);
    { std::ofstream(file) << "x"; }
    // Every numeric field must be filled and numeric; the empty and then the lettered gender value
    // are both refused.
    script.Fields()[editor::kGender] = "";
    EXPECT_FALSE(script.Save());
    script.Fields()[editor::kGender] = "f";
    EXPECT_FALSE(script.Save());
    script.Fields()[editor::kGender] = "0";
    { std::ofstream(file, std::ios::binary) << std::string(40000, 'a'); }
    EXPECT_FALSE(script.Save());
    EXPECT_NE(lines.back().find("too long to send"), std::string::npos) << lines.back();
    EXPECT_TRUE(sent.empty());

    // New deletes the file and clears the fields.
    script.New();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(script.Fields()[editor::kScriptName], "");
}

// The command is the configured editor path if set, else $VISUAL, else xdg-open, always followed
// by the single-quoted path of SCRIPT.TXT.
TEST_F(EditorsTest, TheExternalEditorComesFromTheSettingThenVisual) {
    editor::ScriptEditor script(folder.String(), Sender(), Lines());
    const std::string quoted = "'" + (folder.Path() / "SCRIPT.TXT").string() + "'";
    {
        testing_support::ScopedEnvironment visual("VISUAL", "");
        EXPECT_EQ(script.EditCommand(), "xdg-open " + quoted);
    }
    {
        testing_support::ScopedEnvironment visual("VISUAL", "vi");
        EXPECT_EQ(script.EditCommand(), "vi " + quoted);
        // A harmless editor of the test's own: it copies the file it was given beside it.
        const fs::path fake = folder.Path() / "fake-editor.sh";
        { std::ofstream(fake) << "#!/bin/sh\ncp \"$1\" \"$1.seen\"\n"; }
        // The fake editor must be executable to be run.
        fs::permissions(fake, fs::perms::owner_all);
        client::WriteConfigText(editor::kScriptEditorSection, editor::kScriptEditorPathKey, fake.string().c_str());
        EXPECT_EQ(script.EditCommand(), fake.string() + " " + quoted);
        { std::ofstream(folder.Path() / "SCRIPT.TXT") << "text"; }
        // EditScript does not wait for the editor, so the loop polls up to 100 times 50 ms for the
        // copy to appear.
        ASSERT_TRUE(script.EditScript());
        const fs::path seen = folder.Path() / "SCRIPT.TXT.seen";
        for (int i = 0; i < 100 && !fs::exists(seen); ++i) platform::SleepFor(50, false);
        EXPECT_EQ(Slurp(seen), "text");
    }
}

}  // namespace
