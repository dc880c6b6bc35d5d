// The demo installation that datakit writes: its game data loads in the client's order, describes
// a small coherent world, passes the server's data check, and takes the real client through the
// data-loading step; each of its data files missing or cut short stops the real client with that
// file's message.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "client_run.h"
#include "core/client_state.h"
#include "core/data_file_loaders.h"
#include "data/definition_checksums.h"
#include "data/description_files.h"
#include "data/item_descriptions.h"
#include "game_data_fixtures.h"
#include "platform/process.h"
#include "datakit_install.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace gamedata_test;
using testing_support::ScopedEnvironment;
using testing_support::TempFolder;

// Loads the demo installation in two ways: in process, through the client's data file loaders, and
// by starting the real client as a child process. The installation is written once per suite into
// a temporary folder. SetUpTestSuite records datakit's status, and each SetUp turns a nonzero
// status into a failure. SetUp then resets client state and points the program directory at the
// inst folder, so LoadAll runs the registered loaders in table order. The child runs are judged by
// their error output and by errors.txt. kServerAddress is the IPv4 loopback address placed in the
// child's start token.
constexpr uint8_t kServerAddress[4] = {127, 0, 0, 1};

class DemoInstallationTest : public testing::Test {
protected:
    // Runs once for the suite, so every test shares one written installation, and a test that
    // changes its files must put them back. The status is kept rather than asserted here, so each
    // test reports it.
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        status_ = testing_support::WriteDemoInstallation(folder_->Path());
    }
    // Frees the shared folder and clears the pointer; SetUpTestSuite allocates a fresh one for the
    // next run of the suite.
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // The assertion stops the test when datakit failed and shows its log. Client state is reset
    // first so no earlier test's values remain. programDirectory is then set to the installation
    // with a trailing slash, and game data is cleared so LoadAll starts from an empty g_gameData.
    void SetUp() override {
        ASSERT_EQ(status_, 0) << client_test::ReadFile(folder_->Path() / "datakit.txt");
        client::ResetClientState();
        client::g_client.programDirectory = Installation().string() + "/";
        RegisterDataFileLoaders();
        ClearGameData();
    }
    // Clears game data and client state again, so whatever runs next sees nothing this test
    // loaded.
    void TearDown() override {
        ClearGameData();
        client::ResetClientState();
    }

    static fs::path Installation() { return folder_->Path() / "inst"; }

    // Returns false at the first row that has no load function or whose load fails, leaving the
    // later rows unloaded; an empty table gives true.
    static bool LoadAll() {
        for (const client::DataFileLoader& row : client::DataFileLoaders())
            if (row.load == nullptr || !row.load()) return false;
        return true;
    }

    // The real client started in the installation; the display library is named so that it cannot
    // be found, so a start that gets through the data files ends at the display driver.
    client_test::ChildRun StartClient(const TempFolder& scratch) {
        // quorin.ini is rewritten on every start, so the display setting holds even after a test
        // has changed files. The two environment variables last only until this function returns,
        // which is after RunChild has finished. The configuration home points into the caller's
        // scratch folder.
        client_test::WriteFile(Installation() / "quorin.ini", "[Drivers]\r\nDisplay=absent_display.dll\r\n");
        ScopedEnvironment configHome("QUORIN_CONFIG_HOME", (scratch.Path() / "config").string());
        ScopedEnvironment answers("QUORIN_ANSWERS", "I Agree,No");
        return client_test::RunChild(QUORIN_CLIENT_PROGRAM, {client_test::MakeToken(0x2222, 4012, kServerAddress)},
                                     Installation(), scratch.Path());
    }
    // The step log is errors.txt in the installation; the tests expect it to hold exactly one
    // line, the step the client stopped at.
    std::string StepLog() const { return client_test::ReadFile(Installation() / "errors.txt"); }

    // Shared by every test in the suite. status_ starts at -1, so if the suite setup never ran,
    // SetUp's check fails.
    static TempFolder* folder_;
    static int status_;
};

TempFolder* DemoInstallationTest::folder_ = nullptr;
int DemoInstallationTest::status_ = -1;

TEST_F(DemoInstallationTest, HoldsASmallCoherentWorld) {
    ASSERT_TRUE(LoadAll());
    EXPECT_GE(g_gameData.items.size(), 24u);
    std::set<int> kinds;
    for (const ItemType& item : g_gameData.items) {
        kinds.insert(item.typeCode);
        EXPECT_FALSE(item.name.empty());
        EXPECT_FALSE(item.pluralName.empty()) << item.name;
        // Every picture the items name is sized by the item picture table.
        EXPECT_GE(item.worldPicture, 1) << item.name;
        // Picture numbers start at 1, so the table's size is the highest valid number;
        // inventoryPicture is checked only against the upper bound.
        EXPECT_LE(item.worldPicture, g_gameData.itemPictures.size()) << item.name;
        EXPECT_LE(item.inventoryPicture, g_gameData.itemPictures.size()) << item.name;
    }
    // Each listed type code must appear on at least one item.
    for (int kind : {0, 1, 3, 4, 5, 8, 9, 14, 15, 20}) EXPECT_TRUE(kinds.count(kind)) << "item kind " << kind;
    EXPECT_GE(g_gameData.monsters.size(), 4u);
    // Bodies and monsters are compared only by count here.
    EXPECT_GE(g_gameData.bodies.size(), g_gameData.monsters.size()) << "a body for every monster";
    for (const MonsterType& monster : g_gameData.monsters) {
        // An equipment value of 0 is an empty slot; any other value must be an item type number
        // that ItemTypeByNumber resolves.
        for (int16_t equipment : monster.equipment)
            EXPECT_TRUE(equipment == 0 || ItemTypeByNumber(equipment) != nullptr) << monster.name;
    }
    EXPECT_GE(g_gameData.spells.size(), 3u);
    EXPECT_GE(g_gameData.skills.size(), 3u);
    for (const Spell& spell : g_gameData.spells) EXPECT_NE(SpellDescription(spell.name), "") << spell.name;
    for (const Skill& skill : g_gameData.skills) EXPECT_NE(SkillDescription(skill.name), "") << skill.name;
    EXPECT_FALSE(g_gameData.walls.empty());
    EXPECT_FALSE(g_gameData.floors.empty());
    EXPECT_FALSE(g_gameData.projectiles.empty());
    EXPECT_FALSE(g_gameData.effects.empty());
    EXPECT_FALSE(g_gameData.animations.empty());
    EXPECT_GE(g_gameData.affixes.size(), 4u);

    // Every item can be described with its affixes; a spellbook names its spell.
    for (size_t n = 1; n <= g_gameData.items.size(); ++n)
        EXPECT_NE(DescribeItem({0, 1, static_cast<int>(n), 2, 3, 1, 10, 20}), "") << n;
    // Item numbers start at 1, so item n is items[n - 1]. For a spellbook, a prefix of 2 reads as
    // the level and a suffix of 1 as the first spell.
    for (size_t n = 1; n <= g_gameData.items.size(); ++n) {
        if (g_gameData.items[n - 1].typeCode != item_code::kSpellbook) continue;
        EXPECT_EQ(DescribeItemName(0, static_cast<int>(n), 2, 1, 0, 0, 0),
                  "Level 2 " + g_gameData.items[n - 1].name + " of " + g_gameData.spells[0].name);
    }
}

// Checksums the two files as they lie on disk and encodes both sums into one data check payload.
// DataCheckFailure returns nullptr for the true pair, and the matching failure text when either
// sum is changed.
TEST_F(DemoInstallationTest, ItsChecksumsPassTheDataCheckAndChangedOnesFail) {
    ASSERT_TRUE(LoadAll());
    const auto objects = client_test::ReadFile(Installation() / "objects.dat");
    const auto monsters = client_test::ReadFile(Installation() / "monsters.dat");
    const uint16_t objectsSum = FileChecksum(std::span(reinterpret_cast<const uint8_t*>(objects.data()), objects.size()));
    const uint16_t monstersSum =
        FileChecksum(std::span(reinterpret_cast<const uint8_t*>(monsters.data()), monsters.size()));
    EXPECT_EQ(DataCheckFailure(EncodeDataCheck(objectsSum, monstersSum).data(), kDataCheckPayloadSize), nullptr);
    EXPECT_STREQ(DataCheckFailure(EncodeDataCheck(objectsSum + 1, monstersSum).data(), kDataCheckPayloadSize),
                 kObjectsCheckFailure);
    // Flipping only the top bit must still fail, so the monsters sum is compared in all 16 bits.
    EXPECT_STREQ(DataCheckFailure(EncodeDataCheck(objectsSum, monstersSum ^ 0x8000).data(), kDataCheckPayloadSize),
                 kMonstersCheckFailure);
}

// The real client must exit with status 0, report no load failure, and stop with the DirectX
// message, because the display library named in quorin.ini cannot be found.
TEST_F(DemoInstallationTest, RealClientGetsThroughTheDataFiles) {
    TempFolder scratch;
    const client_test::ChildRun run = StartClient(scratch);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors.find("Couldn't load"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("You need at least DirectX 7.0"), std::string::npos) << run.errors;
    EXPECT_EQ(StepLog(), "Debug: Loading display driver...\n");
}

// Walks the loader table in order and breaks one file at a time, so each child run meets exactly
// one bad file and must stop at the data files step with that file's name.
TEST_F(DemoInstallationTest, EachMissingOrShortFileStopsTheRealClientWithItsMessage) {
    TempFolder scratch;
    bool removeIt = true;
    for (const client::DataFileLoader& row : client::DataFileLoaders()) {
        SCOPED_TRACE(row.fileName);
        const fs::path file = Installation() / row.fileName;
        const fs::path saved = scratch.Path() / row.fileName;
        // The copy is taken before the file is changed; overwrite_existing lets it succeed even if
        // the scratch folder already holds that name.
        fs::copy_file(file, saved, fs::copy_options::overwrite_existing);
        // Alternately gone and cut to less than a record.
        if (removeIt)
            fs::remove(file);
        else
            fs::resize_file(file, std::min<uintmax_t>(fs::file_size(file), 15));
        // Flips on every row: the first file is removed, the second is cut short, the third
        // removed, and so on.
        removeIt = !removeIt;

        const client_test::ChildRun run = StartClient(scratch);
        EXPECT_NE(run.errors.find(std::string("Error: Couldn't load ") + row.fileName), std::string::npos)
            << run.errors;
        EXPECT_EQ(StepLog(), "Debug: Loading data files...\n");
        // Restores the file before the next row, so only one file is ever broken at a time.
        fs::copy_file(saved, file, fs::copy_options::overwrite_existing);
    }
}

}  // namespace
