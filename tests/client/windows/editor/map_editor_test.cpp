// The map editor on a scratch game folder: the backup and its restore (the file byte for byte, the
// store reading it again, sectors held while open), the refusals, recovery at the next start, the
// brushes on a table of cases, the property entries' bytes, the recent brushes, and Upload from a
// fixture sector to the packets it sends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>

#include "core/client_state.h"
#include "core/config_file.h"
#include "windows/editor/map_editor.h"
#include "world/render/world_scene.h"
#include "world/world_lines.h"
#include "world/world_session.h"
#include "world_fixtures.h"

namespace {

using namespace world_test;
using editor::MapEditor;
using editor::Tool;
namespace fs = std::filesystem;

// The whole file in one read (the map files are 2 MB).
Bytes Slurp(const fs::path& path) {
    // A missing file gives an empty vector, so a comparison against it fails instead of throwing.
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) return {};
    Bytes bytes(size);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    return bytes;
}

// Where KeepWorldLine puts world lines; world::SetLineSink takes a plain function, which cannot
// capture the fixture, so SetUp points this at the fixture's lines and TearDown clears it.
std::vector<std::string>* lineSink = nullptr;
void KeepWorldLine(const std::string& text) {
    if (lineSink != nullptr) lineSink->push_back(text);
}

// One packet the session tried to send: its channel and a copy of its payload.
struct Sent {
    uint8_t channel;
    Bytes payload;
};

// Map 3 with something in it: the tile (256, 256) has a ground floor, a two-storey chain with a wall
// and a bank property; (300, 40) has height 2.
Bytes FixtureMap() {
    // The upper storey is added first so the lower one can link to it. The upper carries the bank
    // property 'B', '1'; the lower is what the tests read as wall 3 with floor above 5 at level 0
    // of (256, 256).
    MapBytes map;
    const uint32_t upper = map.Add({'B', '1', 0, 0, 0});
    const uint32_t lower = map.Add({0, 0, 2, 3, 5}, upper);
    map.SetCell(256, 256, 0, lower, 4, 0);
    map.SetCell(300, 40, 2, 0, 1, 2);
    return map.bytes;
}

class MapEditorTest : public testing::Test {
protected:
    void SetUp() override {
        // The program directory is set before the map is written, and the file is written before
        // the session enters map 3 at (256, 256, 0). The sender stores each packet instead of
        // sending it and returns true; the editor's chat lines go into the same lines as world
        // lines.
        client::g_client.programDirectory = folder.String() + "/";
        lineSink = &lines;
        world::SetLineSink(KeepWorldLine);
        original = FixtureMap();
        WriteFile(MapPath(), original);
        session.SetGameDirectory(folder.String());
        session.SetSender([this](uint8_t channel, const uint8_t* payload, size_t length) {
            sent.push_back({channel, Bytes(payload, payload + length)});
            return true;
        });
        ASSERT_TRUE(session.EnterMap(3, 256, 256, 0));
        editor.ServiceSlots().chatLine = [this](const std::string& text) { lines.push_back(text); };
        editor.ServiceSlots().viewPosition = [](int* x, int* y, int* z) { *x = 256, *y = 256, *z = 0; };
        editor.ServiceSlots().ask = [this](int32_t entry, editor::PropertyQuestion) { asked.push_back(entry); };
        // The same counts the tables member was built with.
        editor.SetFloorAndWallCounts(300, 20);
    }
    void TearDown() override {
        world::SetLineSink(nullptr);
        lineSink = nullptr;
        client::g_client.programDirectory.clear();
    }

    fs::path MapPath() const { return folder.Path() / "NM3.MAP"; }
    fs::path BackupPath() const { return folder.Path() / "backup.map"; }
    // Reads with kNoCurrentMap as the default, so a missing key and a cleared one read the same.
    int32_t CurrentMapKey() const { return client::ReadConfigNumber(editor::kEditorSection, editor::kCurrentMapKey, editor::kNoCurrentMap); }
    // Tool, index, variant and level are all chosen before every stroke, so no case inherits them
    // from the one before; the radius is left as it was.
    void Paint(Tool tool, int index, int variant, int level, int x, int y, bool left = true, bool shift = false) {
        editor.ChooseTool(tool);
        editor.ChooseIndex(index);
        editor.ChooseVariant(variant);
        editor.ChooseLevel(level);
        editor.Paint(x, y, left, shift);
    }

    // Members are built in declaration order, so folder exists before editor takes its path.
    Tables tables{300, 20};
    testing_support::TempFolder folder;
    world::WorldSession session;
    MapEditor editor{session, folder.String() + "/"};
    Bytes original;
    std::vector<std::string> lines;
    std::vector<int32_t> asked;
    std::vector<Sent> sent;
};

TEST_F(MapEditorTest, OpeningPaintingAndClosingLeaveTheMapFileAsItWas) {
    ASSERT_TRUE(editor.Open());
    // Opening copies the map file to backup.map byte for byte and records map 3 as current.
    EXPECT_EQ(Slurp(BackupPath()), original);
    EXPECT_EQ(CurrentMapKey(), 3);
    EXPECT_TRUE(session.EditorOpen());

    editor.ChooseRadius(1);
    Paint(Tool::kFloor1, 7, 1, 0, 256, 256);
    Paint(Tool::kWall1, 9, 2, 1, 256, 256);
    Paint(Tool::kTerrainHeight, 0, 5, 0, 300, 40);
    Paint(Tool::kProperties, 12, 0, 0, 256, 256);
    // Written through at once: the store and the file show the edits.
    EXPECT_EQ(session.Store().Cell(257, 255)->groundFloor, 7 + 0x4000);
    EXPECT_EQ(session.Store().Level(256, 256, 1)->wallId, 9);
    // Properties entry 12 is see-through, kind '*'.
    EXPECT_EQ(session.Store().Level(256, 256, 0)->Kind(), '*');
    EXPECT_NE(Slurp(MapPath()), original);

    // Close copies the backup back, deletes it, clears the key and has the store read the restored
    // file.
    editor.Close();
    EXPECT_FALSE(editor.IsOpen());
    EXPECT_FALSE(session.EditorOpen());
    EXPECT_EQ(Slurp(MapPath()), original);
    EXPECT_FALSE(fs::exists(BackupPath()));
    EXPECT_EQ(CurrentMapKey(), editor::kNoCurrentMap);
    // The store reads the restored file: none of the edited storeys stay in memory.
    EXPECT_EQ(session.Store().Cell(256, 256)->groundFloor, 4);
    EXPECT_EQ(session.Store().Cell(257, 255)->groundFloor, 0);
    EXPECT_EQ(session.Store().Level(256, 256, 0)->wallId, 3);
    EXPECT_EQ(session.Store().Level(256, 256, 1)->Kind(), 'B');
    EXPECT_EQ(session.Store().Level(256, 256, 1)->wallId, 0);
    EXPECT_EQ(session.Store().Cell(300, 40)->Height(), 2);
}

TEST_F(MapEditorTest, AMapChangeWhileOpenRestoresTheMapTheBackupBelongsTo) {
    ASSERT_TRUE(editor.Open());
    Paint(Tool::kFloor1, 7, 0, 0, 256, 256);
    // Map 4 is entered while the backup belongs to map 3. Upload then fails, closes the editor and
    // restores NM3.MAP, leaves NM4.MAP as it was, and queues nothing.
    ASSERT_TRUE(session.EnterMap(4, 10, 10, 0));
    const Bytes other = Slurp(folder.Path() / "NM4.MAP");
    EXPECT_FALSE(editor.Upload());
    EXPECT_FALSE(editor.IsOpen());
    EXPECT_TRUE(session.Pending().empty());
    EXPECT_EQ(Slurp(MapPath()), original);
    EXPECT_EQ(Slurp(folder.Path() / "NM4.MAP"), other);
    EXPECT_EQ(CurrentMapKey(), editor::kNoCurrentMap);
}

TEST_F(MapEditorTest, OpeningIsRefusedWithALineAndNothingLeftBehind) {
    // A transfer in progress.
    session.QueueRequest(3, 100);
    // A queued request refuses the open with kPatchingInProgressLine; after Pump moves it to
    // awaiting, the open is still refused.
    EXPECT_FALSE(editor.Open());
    EXPECT_EQ(lines.back(), editor::kPatchingInProgressLine);
    session.Pump(0);
    ASSERT_FALSE(session.Awaiting().empty());
    EXPECT_FALSE(editor.Open());
    session.ClearAwaiting();

    // A full disk: the backup cannot be written whole. The process may write only 1 MB per file.
    struct rlimit saved {};
    // A 1 MB limit is half a map file, so writing the backup fails partway; SIGXFSZ is ignored so
    // the write returns an error instead of killing the process. Both are put back before any
    // check can end the test.
    getrlimit(RLIMIT_FSIZE, &saved);
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &before);
    struct rlimit small = saved;
    small.rlim_cur = 1 << 20;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool opened = editor.Open();
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_FALSE(opened);
    EXPECT_EQ(lines.back(), editor::kOutOfSpaceLine);
    EXPECT_FALSE(editor.IsOpen());
    EXPECT_FALSE(session.EditorOpen());
    // Neither the backup nor its ".part" file stays behind, and the key stays cleared.
    EXPECT_FALSE(fs::exists(BackupPath()));
    EXPECT_FALSE(fs::exists(BackupPath().string() + ".part"));
    EXPECT_EQ(CurrentMapKey(), editor::kNoCurrentMap);
    EXPECT_EQ(Slurp(MapPath()), original);

    // No map file open.
    world::WorldSession empty;
    // This session never entered a map, so the open fails with kMapFileEmptyLine.
    MapEditor noMap(empty, folder.String() + "/");
    noMap.ServiceSlots().chatLine = [this](const std::string& text) { lines.push_back(text); };
    EXPECT_FALSE(noMap.Open());
    EXPECT_EQ(lines.back(), editor::kMapFileEmptyLine);
    EXPECT_FALSE(fs::exists(BackupPath()));
}

TEST_F(MapEditorTest, SectorsArrivingWhileOpenAreAppliedAfterTheRestore) {
    ASSERT_TRUE(editor.Open());
    Paint(Tool::kFloor1, 7, 0, 0, 256, 256);
    // The server's sector 528 (tiles 256-271, 256-271): the cell (256, 256) gets floor 3 and height 5.
    Bytes p{world::kPlainSector, 9, 0, 3, 0x10, 0x02};
    p.resize(6 + 2048, 0);
    // The first cell's first four bytes carry height 5 in their top four bits; its ground floor,
    // 3, is at offset 4.
    PutU32(p, 6, 5u << 28);
    PutU16(p, 6 + 4, 3);
    // While the editor is open the sector is held: the store keeps the painted 7 and the ledger
    // has no revision yet.
    session.OnSectorTraffic(p.data(), p.size(), 0);
    EXPECT_EQ(session.HeldSectorCount(), 1u);
    EXPECT_EQ(session.Store().Cell(256, 256)->groundFloor, 7);
    EXPECT_EQ(session.Ledger().Revision(3, 528), world::kNoRevision);

    // Close restores the file, then applies the held sector, so the server's floor and height win
    // and the revision becomes 9.
    editor.Close();
    EXPECT_EQ(session.HeldSectorCount(), 0u);
    EXPECT_EQ(session.Store().Cell(256, 256)->groundFloor, 3);
    EXPECT_EQ(session.Store().Cell(256, 256)->Height(), 5);
    EXPECT_EQ(session.Ledger().Revision(3, 528), 9);
    EXPECT_EQ(GetU16(Slurp(MapPath()), CellAt(256, 256) + 4), 3);
}

TEST_F(MapEditorTest, RecoveryAtStartRestoresTheBackupOrLeavesTheFile) {
    // A thousand bytes is shorter than the map's index, so it cannot be restored.
    Bytes shortBackup(1000, 7);
    Bytes edited = original;
    // One byte of cell (10, 10) changed, so a restore or its absence shows in the file.
    edited[CellAt(10, 10) + 4] = 99;
    struct Case {
        const char* name;
        int32_t key;
        const Bytes* backup;  // nullptr: none
        const Bytes& expected;
        bool restored;
    };
    // Only a whole backup for map 3 is restored; map number 200 is out of range. In every case the
    // key ends cleared and exactly one line is said.
    const Case cases[] = {
        {"whole backup", 3, &original, original, true},
        {"no backup", 3, nullptr, edited, false},
        {"backup shorter than the index", 3, &shortBackup, edited, false},
        {"map number out of range", 200, &original, edited, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(MapPath(), edited);
        fs::remove(BackupPath());
        if (c.backup != nullptr) WriteFile(BackupPath(), *c.backup);
        client::WriteConfigNumber(editor::kEditorSection, editor::kCurrentMapKey, c.key);
        std::vector<std::string> said;
        EXPECT_EQ(MapEditor::RecoverAtStart(folder.String() + "/", [&](const std::string& t) { said.push_back(t); }), c.restored);
        EXPECT_EQ(Slurp(MapPath()), c.expected);
        EXPECT_EQ(CurrentMapKey(), editor::kNoCurrentMap);
        EXPECT_EQ(said.size(), 1u);
        if (c.restored) {
            EXPECT_FALSE(fs::exists(BackupPath()));
        }
    }
    // With the key at -1 nothing is looked at.
    WriteFile(BackupPath(), shortBackup);
    EXPECT_TRUE(MapEditor::RecoverAtStart(folder.String() + "/", nullptr));
    EXPECT_EQ(Slurp(BackupPath()), shortBackup);
}

TEST_F(MapEditorTest, BrushesPaintTheirTilesOnly) {
    // What each brush leaves at (x, y); `unchanged` cases compare the whole file instead.
    struct Case {
        const char* name;
        Tool tool;
        int index, variant, level, radius, x, y;
        bool left, shift, unchanged;
        std::function<void(const world::MapStore&)> check;
    };
    const Case cases[] = {
        {"3x3 at the map's edge", Tool::kFloor1, 5, 2, 0, 1, 0, 5, true, false, false,
         [](const world::MapStore& s) {
             // Radius 1 at (0, 5): column -1 is off the map, so only x 0 and 1 with y 4 to 6
             // change; variant 2 gives 0x8000.
             for (int x = 0; x <= 1; ++x)
                 for (int y = 4; y <= 6; ++y) EXPECT_EQ(s.Cell(x, y)->groundFloor, 5 + 0x8000) << x << "," << y;
             EXPECT_EQ(s.Cell(2, 5)->groundFloor, 0);
             EXPECT_EQ(s.Cell(0, 7)->groundFloor, 0);
             EXPECT_EQ(s.Cell(0, 3)->groundFloor, 0);
         }},
        {"7x7 at the far corner", Tool::kFloor2, 6, 1, 0, 3, 511, 511, true, false, false,
         [](const world::MapStore& s) {
             // Radius 3 at (511, 511) covers 508 to 511 on the map; (507, 511) is one column
             // outside.
             EXPECT_EQ(s.Cell(508, 508)->overlayFloor, 6 + 0x4000);
             EXPECT_EQ(s.Cell(507, 511)->overlayFloor, 0);
         }},
        {"floor variant keeps its low two bits", Tool::kFloor1, 5, 7, 0, 0, 100, 100, true, false, false,
         [](const world::MapStore& s) { EXPECT_EQ(s.Cell(100, 100)->groundFloor, 5 + 0xC000); }},
        {"Floor 1 above level 0 is the floor above the storey below", Tool::kFloor1, 8, 0, 2, 0, 256, 256, true, false, false,
         [](const world::MapStore& s) {
             // Floor 1 at level 2 writes floorAbove on level 1, whose bank property stays.
             EXPECT_EQ(s.Level(256, 256, 1)->floorAbove, 8);
             EXPECT_EQ(s.Level(256, 256, 1)->Kind(), 'B');
         }},
        {"right button clears the ground floor", Tool::kFloor1, 5, 0, 0, 0, 256, 256, false, false, false,
         [](const world::MapStore& s) { EXPECT_EQ(s.Cell(256, 256)->groundFloor, 0); }},
        {"Wall 1 builds the chain up to its level", Tool::kWall1, 11, 6, 3, 0, 10, 10, true, false, false,
         [](const world::MapStore& s) {
             // (10, 10) has no storeys in the fixture; painting level 3 creates every level up to
             // it.
             ASSERT_NE(s.Level(10, 10, 3), nullptr);
             EXPECT_EQ(s.Level(10, 10, 3)->wallId, 11);
             EXPECT_EQ(s.Level(10, 10, 3)->wallVariant, 6);
         }},
        {"Wall 1 right button clears id and variant", Tool::kWall1, 11, 6, 0, 0, 256, 256, false, false, false,
         [](const world::MapStore& s) {
             // Clearing the wall leaves the storey's floor above, 5.
             EXPECT_EQ(s.Level(256, 256, 0)->wallId, 0);
             EXPECT_EQ(s.Level(256, 256, 0)->wallVariant, 0);
             EXPECT_EQ(s.Level(256, 256, 0)->floorAbove, 5);
         }},
        {"Wall 2 is the second-wall property", Tool::kWall2, 17, 4, 1, 0, 256, 256, true, false, false,
         [](const world::MapStore& s) {
             // Kind '&', index 17, a zero byte, then variant 4.
             const world::PropertyBytes expected{'&', 17, 0, 4};
             EXPECT_EQ(s.Level(256, 256, 1)->property, expected);
         }},
        {"Wall 2 right button clears the property", Tool::kWall2, 1, 0, 1, 0, 256, 256, false, false, false,
         [](const world::MapStore& s) { EXPECT_EQ(s.Level(256, 256, 1)->property, world::PropertyBytes{}); }},
        {"Terrain Height on level 0", Tool::kTerrainHeight, 0, 9, 0, 0, 256, 256, true, false, false,
         [](const world::MapStore& s) { EXPECT_EQ(s.Cell(256, 256)->Height(), 9); }},
        {"Terrain Height right button", Tool::kTerrainHeight, 0, 9, 0, 0, 300, 40, false, false, false,
         [](const world::MapStore& s) { EXPECT_EQ(s.Cell(300, 40)->Height(), 0); }},
        {"Terrain Height on a higher level", Tool::kTerrainHeight, 0, 9, 2, 1, 300, 40, true, false, true, nullptr},
        {"Floor 2 right button on level 1", Tool::kFloor2, 5, 0, 1, 1, 300, 40, false, false, true, nullptr},
        {"Floor 2 left button on level 1", Tool::kFloor2, 5, 0, 1, 0, 300, 40, true, false, true, nullptr},
        {"Shift picks with Wall 1: nothing", Tool::kWall1, 5, 0, 0, 0, 256, 256, true, true, true, nullptr},
        {"Shift picks with Floor 1 above level 0: nothing", Tool::kFloor1, 5, 0, 1, 0, 256, 256, true, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file and store go back to the fixture before each case, so cases do not add up.
        WriteFile(MapPath(), original);
        session.ReloadMap(256, 256, 0);
        ASSERT_TRUE(editor.Open());
        editor.ChooseRadius(c.radius);
        Paint(c.tool, c.index, c.variant, c.level, c.x, c.y, c.left, c.shift);
        if (c.unchanged) {
            EXPECT_EQ(Slurp(MapPath()), original);
        }
        if (c.check) {
            c.check(session.Store());
            // The file holds what the store shows: a fresh store on it agrees.
            world::MapStore reread;
            ASSERT_EQ(reread.Open(MapPath().string()), world::LoadResult::kLoaded);
            c.check(reread);
        }
        // Every tile the brush covered on the map marks its sector.
        for (int x = c.x - c.radius; x <= c.x + c.radius; ++x)
            for (int y = c.y - c.radius; y <= c.y + c.radius; ++y)
                if (world::OnMap(x, y)) {
                    // Every on-map tile under the brush marks its sector with 1.
                    EXPECT_EQ(editor.Marks()[static_cast<size_t>(world::SectorOf(x, y))], 1);
                }
        const int marked = static_cast<int>(std::count(editor.Marks().begin(), editor.Marks().end(), 1));
        // A brush of radius at most 3 spans 7 tiles, less than a sector's 16, so it touches at
        // most 2 by 2 sectors.
        EXPECT_LE(marked, 4);
        editor.Close();
        // Closing after each case puts the file back to the fixture.
        EXPECT_EQ(Slurp(MapPath()), original);
    }
}

TEST_F(MapEditorTest, ShiftPicksTheFloorUnderTheBrush) {
    ASSERT_TRUE(editor.Open());
    // Shift with Floor 2 at (300, 40) picks instead of painting, taking index 2 from that cell.
    Paint(Tool::kFloor2, 1, 0, 0, 300, 40, true, true);
    EXPECT_EQ(editor.Index(), 2);
    Paint(Tool::kFloor1, 9, 3, 0, 100, 100);
    // Index set back to 1, so the pick must bring back 9 and variant 3 from the painted 9 + 3 *
    // 0x4000.
    editor.ChooseIndex(1);
    editor.Paint(100, 100, true, true);
    EXPECT_EQ(editor.Index(), 9);
    EXPECT_EQ(editor.Variant(), 3);
    EXPECT_EQ(session.Store().Cell(100, 100)->groundFloor, 9 + 3 * 0x4000);
}

TEST(PropertyEntries, EachEntryBuildsItsFifteenBytes) {
    using P = world::PropertyBytes;
    struct Case {
        int entry;
        editor::PropertyAnswers answers;
        P expected;
    };
    const Case cases[] = {
        {0, {"4", "300", "70000", "2", ""}, P{'W', 0x2C, 0x01, 0x70, 0x11, 4, 2}},
        {0, {"", "12", "", "", ""}, P{'W', 12}},
        {1, {}, P{'B', '1'}},
        {2, {"", "", "", "", "a_long_script_name"}, P{'s', 'a', '_', 'l', 'o', 'n', 'g', '_', 's', 'c', 'r', 'i'}},
        {2, {"", "", "", "", "door"}, P{'s', 'd', 'o', 'o', 'r'}},
        {3, {"", "", "", "", "300"}, P{'L', 300 & 0xFF}},
        {3, {"", "", "", "", "-5"}, P{'L', 0xFB}},
        {4, {"", "", "", "", "17"}, P{'G', 17}},
        {5, {"", "", "", "", ""}, P{'H', 0}},
        {6, {}, P{'x', 0}},
        {7, {}, P{'x', 1}},
        {8, {}, P{'y', 0}},
        {9, {}, P{'y', 1}},
        {10, {}, P{'z', 0}},
        {11, {}, P{'z', 1}},
        {12, {}, P{'*'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        P built{};
        ASSERT_TRUE(editor::BuildProperty(c.entry, c.answers, &built, nullptr));
        EXPECT_EQ(built, c.expected);
    }
    // Fields that are not numbers, and a warp without X, build nothing.
    struct Bad {
        int entry;
        editor::PropertyAnswers answers;
    };
    // Refused: a warp with empty X, a non-number, a trailing letter, "hot", "1.5", eleven digits,
    // and unknown entry 13. Each leaves the output as it was and writes a problem.
    const Bad bad[] = {{0, {"4", "", "1", "1", ""}},   {0, {"x", "1", "1", "1", ""}}, {0, {"1", "1", "1y", "1", ""}},
                       {3, {"", "", "", "", "hot"}},    {4, {"", "", "", "", "1.5"}},  {5, {"", "", "", "", "12345678901"}},
                       {13, {}}};
    for (const Bad& b : bad) {
        P built{'?'};
        std::string problem;
        EXPECT_FALSE(editor::BuildProperty(b.entry, b.answers, &built, &problem)) << b.entry;
        EXPECT_FALSE(problem.empty());
        EXPECT_EQ(built, P{'?'});
    }
}

TEST_F(MapEditorTest, PropertiesAskFirstThenPaintTheAnswer) {
    ASSERT_TRUE(editor.Open());
    // Entry 4 asks first; nothing is painted while the answer is awaited, and painting again does
    // not ask twice.
    Paint(Tool::kProperties, 4, 0, 0, 100, 100);
    EXPECT_EQ(asked, std::vector<int32_t>({4}));
    EXPECT_EQ(session.Store().LevelCopy(100, 100, 0).Kind(), 0);
    editor.Paint(100, 100, true, false);  // still waiting: asked once
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(editor.AnswerQuestion({"", "", "", "", "guild"}));
    // A non-number is refused with this line; the question stays open until "21" is accepted.
    EXPECT_EQ(lines.back(), "The field answer must hold a number.");
    ASSERT_TRUE(editor.AnswerQuestion({"", "", "", "", "21"}));
    editor.Paint(100, 100, true, false);
    editor.Paint(101, 100, true, false);
    EXPECT_EQ(session.Store().LevelCopy(101, 100, 0).property, (world::PropertyBytes{'G', 21}));
    // Another entry by hand asks again; entries without a question paint at once.
    editor.ChooseIndex(5);
    editor.Paint(102, 100, true, false);
    EXPECT_EQ(asked, std::vector<int32_t>({4, 5}));
    editor.ChooseIndex(10);
    editor.Paint(102, 100, true, false);
    EXPECT_EQ(session.Store().LevelCopy(102, 100, 0).property, (world::PropertyBytes{'z', 0}));
    editor.Paint(101, 100, false, false);
    // The right button clears the property.
    EXPECT_EQ(session.Store().LevelCopy(101, 100, 0).property, world::PropertyBytes{});
}

TEST_F(MapEditorTest, RecentBrushesKeepEightDistinctOnes) {
    ASSERT_TRUE(editor.Open());
    for (const editor::Brush& b : editor.Recent()) EXPECT_EQ(editor::BrushLabel(b), "- - -");
    // The newest brush goes into slot 7; painting the same brush twice records it once, and empty
    // slots have kind -1.
    Paint(Tool::kFloor1, 3, 1, 0, 10, 10);
    Paint(Tool::kFloor1, 3, 1, 0, 11, 10);
    EXPECT_EQ(editor.Recent()[7], (editor::Brush{0, 3, 1}));
    EXPECT_EQ(editor.Recent()[6].kind, -1);
    // Terrain and properties are not recorded.
    Paint(Tool::kTerrainHeight, 0, 3, 0, 10, 10);
    Paint(Tool::kProperties, 12, 0, 0, 10, 10);
    EXPECT_EQ(editor.Recent()[6].kind, -1);
    // Eight more: the first one leaves.
    for (int i = 1; i <= 8; ++i) Paint(i % 2 ? Tool::kWall1 : Tool::kWall2, i, i % 8, 0, 10 + i, 20);
    EXPECT_EQ(editor.Recent()[0], (editor::Brush{2, 1, 1}));
    EXPECT_EQ(editor.Recent()[7], (editor::Brush{3, 8, 0}));
    EXPECT_EQ(editor::BrushLabel(editor.Recent()[0]), "W1(1[1])");
    EXPECT_EQ(editor::BrushLabel(editor.Recent()[7]), "W2(8[0])");
    // Floor labels show the index only; wall labels add the variant in brackets.
    EXPECT_EQ(editor::BrushLabel({1, 44, 2}), "F2(44)");
    EXPECT_EQ(editor::BrushLabel({0, 3, 1}), "F1(3)");
    // Clicking a slot chooses its tool, index and variant.
    editor.ChooseRecent(0);
    EXPECT_EQ(editor.CurrentTool(), Tool::kWall1);
    EXPECT_EQ(editor.Index(), 1);
    EXPECT_EQ(editor.Variant(), 1);
}

TEST_F(MapEditorTest, UploadSendsEachMarkedSectorAndRestoresTheFile) {
    ASSERT_TRUE(editor.Open());
    // Sector 528 starts at (256, 256): its cell 0 gets floor 7 variant 1, a wall 9 on level 0 over
    // the fixture's storeys; sector 0 gets a floor at (0, 0).
    Paint(Tool::kFloor1, 7, 1, 0, 256, 256);
    Paint(Tool::kWall1, 9, 2, 0, 256, 256);
    Paint(Tool::kFloor1, 2, 0, 0, 0, 0);
    // Upload queues both marked sectors, closes the editor and restores the file; the lines name
    // sector 0 before 528.
    ASSERT_TRUE(editor.Upload());
    EXPECT_FALSE(editor.IsOpen());
    EXPECT_EQ(Slurp(MapPath()), original);
    EXPECT_EQ(lines[lines.size() - 2], "Upload map (to buffer) - (Map 3, Sector 0)");
    EXPECT_EQ(lines.back(), "Upload map (to buffer) - (Map 3, Sector 528)");
    ASSERT_EQ(session.Pending().size(), 2u);

    sent.clear();
    session.Pump(0);
    // One Pump sends five packets, all for sector 528 here.
    ASSERT_EQ(sent.size(), 5u);
    // The payload as the server must read it: the header, 256 cells, then the two storeys of cell 0.
    Bytes payload{3, 0x10, 0x02};
    payload.resize(2051 + 48, 0);
    PutU32(payload, 3, 2051);
    PutU16(payload, 3 + 4, 7 + 0x4000);
    PutU32(payload, 2051, 2051 + 24);
    payload[2051 + 19] = 2;
    PutU16(payload, 2051 + 20, 9);
    PutU16(payload, 2051 + 22, 5);
    payload[2075 + 4] = 'B';
    payload[2075 + 5] = '1';
    // The header again, then 2048 attribute bytes, only the first two set.
    Bytes attributes{3, 0x10, 0x02};
    attributes.resize(2051, 0);
    attributes[3] = 0x80 | 1;  // level 0: a floor; its wall (9) has table flag 0x01 clear
    attributes[4] = 0x80;      // level 1: the floor above
    EXPECT_EQ(sent[0].channel, 95);
    EXPECT_EQ(sent[0].payload, attributes);
    EXPECT_EQ(sent[1].channel, 93);
    EXPECT_EQ(sent[1].payload, payload);
    EXPECT_EQ(sent[2].channel, 94);
    EXPECT_TRUE(sent[2].payload.empty());
    EXPECT_EQ(sent[3].channel, 22);
    // The ping on 22 is not checked; the last packet is the header alone.
    EXPECT_EQ(sent[4].channel, 188);
    EXPECT_EQ(sent[4].payload, Bytes({3, 0x10, 0x02}));
}

TEST_F(MapEditorTest, AnUploadLargerThanAPacketIsRefusedAndTheEditorStaysOpen) {
    ASSERT_TRUE(editor.Open());
    // Seven storeys on every cell of sector 0: far more than one packet carries.
    editor.ChooseRadius(3);
    // Radius 3 around 3, 10 and 12 covers 0 to 15 both ways: all 256 cells of sector 0 get seven
    // storeys.
    for (int x : {3, 10, 12})
        for (int y : {3, 10, 12}) Paint(Tool::kWall1, 1, 0, 6, x, y);
    editor.ChooseRadius(0);
    Paint(Tool::kWall1, 1, 0, 6, 255, 255);  // another sector, small
    const Bytes edited = Slurp(MapPath());
    // Refused: the editor stays open, nothing is queued, the file keeps its edits and the key
    // stays 3.
    EXPECT_FALSE(editor.Upload());
    EXPECT_TRUE(editor.IsOpen());
    EXPECT_TRUE(session.Pending().empty());
    EXPECT_NE(lines.back().find("Map sector 0 is too large to upload"), std::string::npos) << lines.back();
    EXPECT_EQ(Slurp(MapPath()), edited);
    EXPECT_EQ(CurrentMapKey(), 3);
}

TEST(PropertyOverlay, NamesEachKindItKnows) {
    struct Case {
        world::PropertyBytes property;
        const char* text;
    };
    // The warp bytes read X 300 (0x2C 0x01), Y 7, map 4, Z 2; unknown values of a kind and an
    // empty property give no text.
    const Case cases[] = {
        {{'*'}, "See Through"},
        {{'B', '1'}, "Bank"},
        {{'G', 21}, "Guild (#21)"},
        {{'H', 3}, "House (#3)"},
        {{'L', 90}, "Lava (90 C)"},
        {{'W', 0x2C, 0x01, 7, 0, 4, 2}, "Warp (Map 4 X 300 Y 7 Z 2)"},
        {{'s', 'd', 'o', 'o', 'r'}, "Script (door)"},
        {{'x', 0}, "WOverride-"},
        {{'x', 1}, "WOverride+"},
        {{'x', 2}, ""},
        {{'y', 0}, "Benevolent Only"},
        {{'y', 1}, "Malevolent Only"},
        {{'z', 0}, "!!!Water!!!"},
        {{'z', 1}, "!!!Lava!!!"},
        {{'&', 1}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        world::LevelRecord record;
        record.property = c.property;
        EXPECT_EQ(world::render::PropertyOverlayText(record), c.text);
    }
}

TEST(TileUnderPointer, FollowsTheViewGeometry) {
    struct Case {
        int px, py;
        double sx, sy, sz;
        int x, y;
    };
    // With no scroll, tile (100, 100) is centred at (320, 176); one tile along x is 32 right and
    // 16 down, along y 32 left and 16 down, and scrolling by 32 moves the tile under the pointer
    // back one on both axes.
    const Case cases[] = {
        {320, 176, 0, 0, 0, 100, 100},  // the middle of the origin tile
        {352, 192, 0, 0, 0, 101, 100},  // one tile along x: 32 right, 16 down
        {288, 192, 0, 0, 0, 100, 101},  // one along y: 32 left, 16 down
        {320, 159, 0, 0, 0, 99, 99},    // above the tile: both round down
        {320, 176, 0, 32, 0, 99, 99},   // the view scrolled down by a tile's height
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        editor::TileUnderPointer(c.px, c.py, 100, 100, c.sx, c.sy, c.sz, &x, &y);
        EXPECT_EQ(x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(y, c.y) << c.px << "," << c.py;
    }
}

}  // namespace
