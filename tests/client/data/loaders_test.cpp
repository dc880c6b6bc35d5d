// The loaders as early initialization runs them: every file from the program directory in the
// client's order, each replacing its table only when the file is usable, and each unusable file
// (missing, empty, too short) stopping the start with its own message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/client_state.h"
#include "core/data_file_loaders.h"
#include "core/early_initialization.h"
#include "data/definition_checksums.h"
#include "data/description_files.h"
#include "data/game_data_files.h"
#include "game_data_fixtures.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace gamedata_test;
using testing_support::ScopedCurrentFolder;
using testing_support::TempFolder;

// Builds the tables SetUp writes to disk. The few fields set by hand are the ones the lookups read
// back later: for example, WallById(2) reaches walls[1], whose lightRadius[2] of 5 is set here.
GameData SmallWorld() {
    GameData data;
    data.items = {RichItem(1), RichItem(2), RichItem(3)};
    data.monsters = {RichMonster(1), RichMonster(2)};
    data.affixes = {RichAffix("Sharp", 1), RichAffix("of Fire", 5)};
    data.walls.resize(2);
    data.walls[1].flags = wall_flag::kWalkable;
    data.walls[1].lightRadius[2] = 5;
    data.bodies.resize(2);
    data.bodies[0].width = 50;
    data.itemPictures = {{32, 32, 0}, {40, 20, 1}};
    data.projectiles.resize(2);
    data.projectiles[1].tempo = 3;
    data.projectiles[1].lightRadius[0] = 150;
    data.effects.resize(1);
    data.floors = {{0, 0, 2, 32, 0}};
    data.animations.resize(2);
    data.animations[1].tempo = 4;
    data.spells = {MakeSpell("Fire Bolt", 3), MakeSpell("Heal", 1)};
    data.skills = {{"Mining", kSkillTargetLocation, 3, 0, "", 0, "Miner"}};
    return data;
}

// Reads the whole file as raw bytes. The tests use it to keep a file's original content before
// cutting it, and to checksum the file exactly as it lies on disk.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The file is truncated on open, so a shorter vector replaces the whole file. This is how a case
// cuts a file down to its kept bytes, and how writing the original back restores it.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class LoaderTest : public testing::Test {
protected:
    // The order matters. State is reset first, then programDirectory is pointed at the temporary
    // folder with a trailing slash so the loaders look there, then the rows are registered. The
    // tables are cleared so anything found afterwards came from the files, and only then are the
    // files written. The ASSERT stops the test if the files could not be written.
    void SetUp() override {
        client::ResetClientState();
        client::g_client.programDirectory = folder_.String() + "/";
        RegisterDataFileLoaders();
        ClearGameData();
        std::string error;
        ASSERT_TRUE(WriteGameDataFiles(folder_.String(), written_, &error)) << error;
    }
    // Empties the global tables and the client state so the next test starts from nothing, as
    // SetUp expects.
    void TearDown() override {
        ClearGameData();
        client::ResetClientState();
    }

    // Runs the rows in order as early initialization does; the name of the first that fails, or "".
    static std::string FirstFailure() {
        // A row without a load procedure counts as a failure. The loop stops at the first failure,
        // so later rows never run, which is how the start stops at an unusable file.
        for (const client::DataFileLoader& row : client::DataFileLoaders()) {
            if (row.load == nullptr || !row.load()) return row.fileName;
        }
        return "";
    }

    fs::path File(const char* name) const { return folder_.Path() / name; }

    TempFolder folder_;
    // Initialised when the fixture is constructed, before SetUp runs, so SetUp can write it out.
    GameData written_ = SmallWorld();
};

TEST_F(LoaderTest, EveryTableLoadsInTheClientsOrder) {
    const char* expectedOrder[] = {"objects.dat",  "monsters.dat", "prefsuff.dat", "resource.wtl", "resource.wt2",
                                   "resource.msl", "resource.obi", "resource.pjl", "resource.pj2", "resource.aee",
                                   "resource.gtl", "resource.blz", "magic.dat",    "skills.dat"};
    // Fourteen rows, and each one must carry a load procedure, or FirstFailure would report it.
    ASSERT_EQ(client::DataFileLoaders().size(), std::size(expectedOrder));
    for (size_t i = 0; i < std::size(expectedOrder); ++i) {
        EXPECT_STREQ(client::DataFileLoaders()[i].fileName, expectedOrder[i]);
        EXPECT_NE(client::DataFileLoaders()[i].load, nullptr) << expectedOrder[i];
    }

    ASSERT_EQ(FirstFailure(), "");
    ASSERT_EQ(g_gameData.items.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(WithoutStored(g_gameData.items[i]), WithoutStored(written_.items[i]));
    ASSERT_EQ(g_gameData.monsters.size(), 2u);
    EXPECT_EQ(WithoutStored(g_gameData.monsters[1]), WithoutStored(written_.monsters[1]));
    EXPECT_EQ(g_gameData.walls, written_.walls) << "the extension reached the wall table";
    EXPECT_EQ(g_gameData.projectiles, written_.projectiles) << "the extension reached the projectile table";
    EXPECT_EQ(g_gameData.bodies, written_.bodies);
    EXPECT_EQ(g_gameData.itemPictures, written_.itemPictures);
    EXPECT_EQ(g_gameData.effects, written_.effects);
    EXPECT_EQ(g_gameData.floors, written_.floors);
    EXPECT_EQ(g_gameData.animations, written_.animations);
    EXPECT_EQ(g_gameData.spells, written_.spells);
    EXPECT_EQ(g_gameData.skills, written_.skills);
    // The checksums are compared against the bytes read back from the folder, so the loader must
    // checksum the raw file rather than the parsed table.
    EXPECT_EQ(g_gameData.objectsChecksum, FileChecksum(ReadBytes(File("objects.dat"))));
    EXPECT_EQ(g_gameData.monstersChecksum, FileChecksum(ReadBytes(File("monsters.dat"))));

    // Lookups: numbers outside the table are absent; effects and animations count from 0.
    EXPECT_EQ(ItemTypeByNumber(1)->name, "Sword 1");
    // Item numbers count from 1. With three items, 0 and 4 both fall outside the table and give
    // nullptr, as does -1 for monsters.
    EXPECT_EQ(ItemTypeByNumber(0), nullptr);
    EXPECT_EQ(ItemTypeByNumber(4), nullptr);
    EXPECT_EQ(MonsterTypeByNumber(-1), nullptr);
    EXPECT_EQ(AnimationByNumber(1)->tempo, 4);
    EXPECT_EQ(AnimationByNumber(2), nullptr);
    EXPECT_NE(EffectByNumber(0), nullptr);
    // Walls also count from 1 here: id 2 is walls[1], which SmallWorld gave lightRadius[2] = 5. Id
    // 3 is past both walls.
    EXPECT_EQ(WallById(2)->lightRadius[2], 5);
    EXPECT_EQ(WallById(3), nullptr);
    // Picture 2 is itemPictures[1], which is {40, 20, 1}. Picture 3 is past the two entries and
    // falls back to a width of 48.
    EXPECT_EQ(ItemPictureSize(2).width, 40);
    EXPECT_EQ(ItemPictureSize(3).width, 48) << "pictures outside the table take the standard cell";
    EXPECT_EQ(SpellByNumber(2)->name, "Heal");
    EXPECT_EQ(SkillByNumber(1)->profession, "Miner");

    // The teardown's clear procedures empty every table.
    for (const client::DataFileLoader& row : client::DataFileLoaders())
        if (row.clear != nullptr) row.clear();
    EXPECT_TRUE(g_gameData.items.empty());
    EXPECT_TRUE(g_gameData.walls.empty());
    EXPECT_TRUE(g_gameData.skills.empty());
    // Clearing also resets the checksum, not only the vectors.
    EXPECT_EQ(g_gameData.objectsChecksum, 0);
}

TEST_F(LoaderTest, NamesAreFoundWithoutRegardToCase) {
    // Only the case of the names changes, so any loader that matches names case-sensitively would
    // fail at objects.dat or at resource.wt2.
    fs::rename(File("objects.dat"), File("OBJECTS.DAT"));
    fs::rename(File("resource.wt2"), File("Resource.WT2"));
    EXPECT_EQ(FirstFailure(), "");
    EXPECT_EQ(g_gameData.items.size(), 3u);
}

TEST_F(LoaderTest, UnusableFilesFailAtTheirOwnRow) {
    struct Case {
        const char* file;
        size_t keep;  // bytes kept; SIZE_MAX removes the file
    };
    // Each case removes a file or cuts it to a length its loader must refuse. Several files have
    // both a missing or empty case and a short one.
    const Case cases[] = {
        {"objects.dat", SIZE_MAX},   {"objects.dat", 0},     {"objects.dat", 498},
        {"monsters.dat", SIZE_MAX},  {"monsters.dat", 1071}, {"prefsuff.dat", 0},
        {"prefsuff.dat", 133},       {"resource.wtl", 47},   {"resource.wt2", 103},
        {"resource.msl", 39},        {"resource.obi", 15},   {"resource.pjl", 780},
        {"resource.pj2", 1535},      {"resource.aee", 1599}, {"resource.gtl", 0},
        {"resource.gtl", 15},        {"resource.blz", 0},    {"resource.blz", 3071},
        {"magic.dat", 127},          {"skills.dat", SIZE_MAX}, {"skills.dat", 127},
    };
    // Each case damages one file, runs every row, and expects the first failure at that very row,
    // which also proves that the rows before it still load. The original bytes are then written
    // back so the next case starts from the full set.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " keeping " + std::to_string(c.keep));
        const std::vector<uint8_t> original = ReadBytes(File(c.file));
        if (c.keep == SIZE_MAX)
            fs::remove(File(c.file));
        else
            WriteBytes(File(c.file), std::vector<uint8_t>(original.begin(), original.begin() + c.keep));
        EXPECT_EQ(FirstFailure(), c.file);
        WriteBytes(File(c.file), original);
    }
    // A folder where the file should be cannot be read either.
    fs::remove(File("resource.aee"));
    // A directory with the file's name exists but cannot be read as a file, so the loader must
    // refuse it just as it refuses a missing one.
    fs::create_directory(File("resource.aee"));
    EXPECT_EQ(FirstFailure(), "resource.aee");
}

TEST_F(LoaderTest, TruncatedRecordsAreDroppedAndAFailedLoadKeepsTheTable) {
    // A partial last record is ignored; the whole ones before it load.
    std::vector<uint8_t> objects = ReadBytes(File("objects.dat"));
    // Two whole object records plus 100 stray bytes: the two whole records load and the partial
    // third is dropped, leaving 2 of the 3 items written.
    objects.resize(2 * kObjectRecordSize + 100);
    WriteBytes(File("objects.dat"), objects);
    std::vector<uint8_t> pjl = ReadBytes(File("resource.pjl"));
    // One projectile record plus 10 bytes gives a single projectile. resource.pj2 still holds two
    // records, and its second finds no projectile to extend.
    pjl.resize(kProjectileRecordSize + 10);
    WriteBytes(File("resource.pjl"), pjl);
    ASSERT_EQ(FirstFailure(), "");
    EXPECT_EQ(g_gameData.items.size(), 2u);
    ASSERT_EQ(g_gameData.projectiles.size(), 1u) << "the extension's second record finds no projectile";

    fs::remove(File("objects.dat"));
    // With the file gone, the load fails and the two items from the previous load stay in place.
    EXPECT_FALSE(LoadObjects());
    EXPECT_EQ(g_gameData.items.size(), 2u) << "a failed load leaves the table as it was";
}

TEST_F(LoaderTest, GarbledFilesLoadWithoutReadingPastTheirData) {
    // Random bytes of awkward sizes: each loader either refuses or builds a table; the sanitizers
    // catch any read outside the file.
    std::mt19937 random(8);
    for (const client::DataFileLoader& row : client::DataFileLoaders()) {
        for (size_t size : {1u, 17u, 499u, 1601u, 3073u, 5000u}) {
            std::vector<uint8_t> bytes(size);
            for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
            WriteBytes(File(row.fileName), bytes);
            // The result is ignored. Only out-of-bounds reads matter here, and the sanitizers
            // report those.
            row.load();
        }
    }
    SUCCEED();
}

TEST_F(LoaderTest, EarlyInitializationShowsTheFailingFilesMessage) {
    // LoadDataFiles writes its step log to the current folder, so the test switches into the
    // temporary folder to keep that log out of the working directory.
    ScopedCurrentFolder here(folder_.Path());  // the step log goes to the current folder
    // resource.obi is the seventh row. The six rows before it load, so only its message may
    // appear, and none for objects.dat.
    fs::remove(File("resource.obi"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(client::LoadDataFiles());
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Error: Couldn't load resource.obi"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Couldn't load objects.dat"), std::string::npos) << shown;
}

TEST_F(LoaderTest, DescriptionsComeFromTheirFiles) {
    ASSERT_TRUE(WriteDescriptions((folder_.Path() / "spelldb2.dat").string(),
                                  {{"Fire Bolt", "Hurls a bolt of fire."}, {"Heal", std::string(1500, 'h')}}));
    // The upper-case file name must still be found, as it is for the loaders.
    ASSERT_TRUE(WriteDescriptions((folder_.Path() / "SKILLDB2.DAT").string(), {{"Mining", "Digs ore."}}));
    EXPECT_EQ(SpellDescription("Fire Bolt"), "Hurls a bolt of fire.");
    EXPECT_EQ(SpellDescription("fire bolt"), "Hurls a bolt of fire.") << "keys match without regard to case";
    // The 1500-character text comes back cut to kDescriptionMaxLength.
    EXPECT_EQ(SpellDescription("Heal").size(), kDescriptionMaxLength);
    EXPECT_EQ(SpellDescription("Blink"), "");
    EXPECT_EQ(SkillDescription("Mining"), "Digs ore.");
    // A key containing '=' is refused by the writer, which then returns false.
    EXPECT_FALSE(WriteDescriptions((folder_.Path() / "spelldb2.dat").string(), {{"a=b", "refused"}}));
    fs::remove(File("spelldb2.dat"));
    // With the file removed, the same key that matched before now gives "". The lookup therefore
    // depends on the file being present when it is called.
    EXPECT_EQ(SpellDescription("Fire Bolt"), "");
}

}  // namespace
