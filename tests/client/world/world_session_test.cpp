// The transfer on a test clock: entering maps, the revision list, the order and pace of requests,
// repeats, map changes, the builder flag, sectors applied and recorded, hostile traffic leaving the
// map and the ledger as they were, and a write that fails.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include "core/debug_switches.h"
#include "world/world_lines.h"
#include "world/world_session.h"
#include "world_fixtures.h"

namespace {

using namespace world_test;
using world::WorldSession;

// Function-local static storage lets KeepLine, a plain function handed to SetLineSink, collect
// every line the world code emits; SetUp clears it so each test sees only its own lines.
std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}
void KeepLine(const std::string& text) { Lines().push_back(text); }

// One message captured by the fake sender: the channel and a copy of the payload bytes.
struct Sent {
    uint8_t channel;
    Bytes payload;
};

// Each test starts on map 3 with the player at tile (258, 258), which lies in sector 528, the
// sector whose first cell the tests read back at (256, 256).
class WorldSessionTest : public testing::Test {
protected:
    void SetUp() override {
        Lines().clear();
        world::SetLineSink(KeepLine);
        session.SetGameDirectory(folder.String());
        // Returning false while `accept` is cleared makes the session see a refused send, which
        // RefusedSendsStayQueued and the upload test rely on.
        session.SetSender([this](uint8_t channel, const uint8_t* payload, size_t length) {
            if (!accept) return false;
            sent.push_back({channel, Bytes(payload, payload + length)});
            return true;
        });
        // The player's tile is set before EnterMap so that entering asks for the note of the
        // sector under the player.
        session.SetPlayerTile(258, 258);
        ASSERT_TRUE(session.EnterMap(3, 258, 258, 0));
    }
    // Clears the global sink so it no longer points at KeepLine after the fixture ends.
    void TearDown() override { world::SetLineSink(nullptr); }

    // Only three-byte payloads on the sector request channel count; bytes 1 and 2 are the sector,
    // little-endian, so {x, 0x10, 0x02} decodes to 528.
    std::vector<int> Requests() const {
        std::vector<int> sectors;
        for (const Sent& s : sent)
            if (s.channel == world::kSectorRequestChannel && s.payload.size() == 3)
                sectors.push_back(s.payload[1] | s.payload[2] << 8);
        return sectors;
    }
    // Sectors not named keep revision 0; sector 528's revision goes at offset 2 + 2 * 528 = 1058.
    void RevisionList(int map, const std::vector<std::pair<int, int>>& revisions) {
        Bytes list(world::kRevisionListBytes, 0);
        list[1] = static_cast<uint8_t>(map);
        for (const auto& [sector, revision] : revisions) PutU16(list, 2 + 2 * static_cast<size_t>(sector), revision);
        session.OnSectorTraffic(list.data(), list.size(), 0);
    }
    // Runs the pump every 100 ms from `from` to `to`.
    void Run(uint32_t from, uint32_t to) {
        // Inclusive of `to`: Run(0, 900) pumps ten times, at 0, 100 through 900.
        for (uint32_t t = from; t <= to; t += 100) session.Pump(t);
    }
    // A plain sector of map 3: cell 0 with a wall and a floor above, revision `revision`.
    Bytes PlainSector(int map, int sector, uint16_t revision) {
        // Header layout: byte 0 the kind, bytes 1-2 the revision, byte 3 the map, bytes 4-5 the
        // sector, then the 2048-byte index and one 24-byte record.
        Bytes p{world::kPlainSector, static_cast<uint8_t>(revision), static_cast<uint8_t>(revision >> 8)};
        p.push_back(static_cast<uint8_t>(map));
        p.push_back(static_cast<uint8_t>(sector));
        p.push_back(static_cast<uint8_t>(sector >> 8));
        p.resize(6 + 2048 + 24, 0);
        // The top four bits carry the height 5 that Cell()->Height() reads back; the hostile test
        // shows 2052, 100 and 5000 in this word are refused where 2051 is accepted.
        PutU32(p, 6, 5u << 28 | 2051);
        PutU16(p, 6 + 4, 3);
        PutU16(p, 6 + 2048 + 20, 2);
        PutU16(p, 6 + 2048 + 22, 4);
        return p;
    }
    Bytes MapFile() const { return ReadFile(folder.Path() / "NM3.MAP"); }
    Bytes LedgerFile() const { return ReadFile(folder.Path() / "mapdata.csm"); }

    Tables tables;
    testing_support::TempFolder folder;
    WorldSession session;
    std::vector<Sent> sent;
    bool accept = true;
};

// Moving within sector 528, to (259, 259), asks for no second note; the note text is stored with a
// terminating zero after the two characters.
TEST_F(WorldSessionTest, EnteringANewMapCreatesItAndResetsTheLedger) {
    EXPECT_EQ(MapFile().size(), kIndexSize);
    EXPECT_EQ(session.Ledger().Revision(3, 32), 0);
    EXPECT_EQ(session.Ledger().Revision(3, 33), world::kNoRevision);
    // The sector under the player: its note is asked for once.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].channel, world::kSectorNoteChannel);
    EXPECT_EQ(sent[0].payload, Bytes({0x10, 0x02}));
    session.ViewMovedTo(259, 259);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(session.Note(528)[0], world::kNoteAsked);
    const Bytes note{0x10, 0x02, 'h', 'i'};
    session.OnSectorNote(note.data(), note.size());
    EXPECT_EQ(session.Note(528)[0], 'h');
    EXPECT_EQ(session.Note(528)[2], 0);
    // Map 128, tile x 512 and a last argument of 8 are each refused.
    EXPECT_FALSE(session.EnterMap(128, 1, 1, 0));
    EXPECT_FALSE(session.EnterMap(3, 512, 1, 0));
    EXPECT_FALSE(session.EnterMap(3, 1, 1, 8));
}

// A map file shorter than its index is renamed to .short and replaced by an empty index, and the
// ledger forgets map 4 so its sectors are fetched again.
TEST_F(WorldSessionTest, ShortMapFileIsSetAsideAndFetchedAgain) {
    ASSERT_TRUE(session.Ledger().Record(4, 5, 9));
    WriteFile(folder.Path() / "NM4.MAP", Bytes(1000, 1));
    ASSERT_TRUE(session.EnterMap(4, 10, 10, 0));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "NM4.MAP.short"));
    EXPECT_EQ(ReadFile(folder.Path() / "NM4.MAP").size(), kIndexSize);
    EXPECT_EQ(session.Ledger().Revision(4, 5), world::kNoRevision);
    EXPECT_TRUE(session.Store().Loaded());
}

// The old M6.MAP stays on disk after conversion; byte 2 holding 6 is expected to read as ground
// floor 7, and byte 5 as wall 1 of level 0.
TEST_F(WorldSessionTest, LegacyMapIsConvertedOnEntry) {
    Bytes legacy(25 * 3, 0);
    legacy[2] = 6;
    legacy[5] = 1;
    WriteFile(folder.Path() / "M6.MAP", legacy);
    ASSERT_TRUE(session.EnterMap(6, 0, 0, 0));
    EXPECT_EQ(session.Store().Cell(0, 0)->groundFloor, 7);
    EXPECT_EQ(session.Store().Level(0, 0, 0)->wallId, 1);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "M6.MAP"));
}

// Sectors 512 and 544 list 0, which the ledger already holds, so only the other six are queued.
TEST_F(WorldSessionTest, RequestsGoNearestOnScreenFirstOneASecond) {
    sent.clear();
    // Ledger: the first sector of each column holds 0, the rest nothing.
    RevisionList(3, {{528, 2}, {527, 2}, {496, 2}, {495, 2}, {512, 0}, {544, 0}, {0, 5}, {1000, 1}});
    EXPECT_EQ(session.Pending().size(), 6u);
    // Trace: 528 goes at 0, then 527, 496 and 495 one second apart; sector 0 follows by 5400 and
    // 1000 by 6900, so the off-screen pair keeps the 1.5 s pace.
    Run(0, 900);
    EXPECT_EQ(Requests(), std::vector<int>({528}));
    Run(1000, 3900);
    EXPECT_EQ(Requests(), std::vector<int>({528, 527, 496, 495}));
    // The sectors off screen follow from the front of the queue, 1.5 s apart.
    Run(4000, 5400);
    EXPECT_EQ(Requests(), std::vector<int>({528, 527, 496, 495, 0}));
    Run(5500, 6900);
    EXPECT_EQ(Requests(), std::vector<int>({528, 527, 496, 495, 0, 1000}));
    EXPECT_TRUE(session.Pending().empty());
    EXPECT_EQ(session.Awaiting().size(), 6u);
    // Unanswered requests are repeated after ten seconds.
    sent.clear();
    // Only 528 is repeated by 10100, because it was the only request sent ten or more seconds
    // earlier.
    Run(7000, 10100);
    EXPECT_EQ(Requests(), std::vector<int>({528}));
}

// With factor 0 repeats come too, so only the first appearance of each sector is compared.
TEST_F(WorldSessionTest, PacingFactorZeroSendsEveryFrame) {
    session.SetPacingFactor(0);
    sent.clear();
    RevisionList(3, {{528, 2}, {527, 2}, {496, 2}});
    session.Pump(0);
    session.Pump(1);
    session.Pump(2);
    // Every frame sends the next one (and repeats what is awaited, as nothing waits at factor 0).
    std::vector<int> first;
    for (int sector : Requests())
        if (std::find(first.begin(), first.end(), sector) == first.end()) first.push_back(sector);
    EXPECT_EQ(first, std::vector<int>({528, 527, 496}));
    EXPECT_TRUE(session.Pending().empty());
}

TEST_F(WorldSessionTest, RefusedSendsStayQueued) {
    sent.clear();
    RevisionList(3, {{528, 2}});
    accept = false;
    Run(0, 2000);
    EXPECT_EQ(session.Pending().size(), 1u);
    accept = true;
    // A single pump after sends are accepted again is enough to send the sector that stayed
    // queued.
    Run(2100, 2100);
    EXPECT_EQ(Requests(), std::vector<int>({528}));
}

// With the builder flag on, the front of the queue goes first: 528 as the near one, then 0 before
// 1000 in sector order, and only two fit into 2.9 s.
TEST_F(WorldSessionTest, BuilderFlagSendsFromTheFrontAtItsOwnPace) {
    const Bytes on{1}, off{0};
    session.OnBuilderFlag(on.data(), on.size());
    EXPECT_TRUE(session.Builder());
    sent.clear();
    RevisionList(3, {{528, 2}, {1000, 1}, {0, 1}});
    Run(0, 2900);  // the queue's order: near ones at the front, then in sector order
    EXPECT_EQ(Requests(), std::vector<int>({528, 0}));
    session.OnBuilderFlag(off.data(), off.size());
    EXPECT_FALSE(session.Builder());
}

// After the change each pump drops one awaited request of the old map: two at 1000, one after
// 1100, none after 1200.
TEST_F(WorldSessionTest, AMapChangeDropsTheOldMapsRequests) {
    sent.clear();
    RevisionList(3, {{528, 2}, {527, 2}, {1000, 1}});
    Run(0, 1000);
    ASSERT_EQ(session.Awaiting().size(), 2u);
    ASSERT_TRUE(session.EnterMap(4, 258, 258, 0));
    session.Pump(1100);
    EXPECT_EQ(session.Awaiting().size(), 1u);
    session.Pump(1200);
    EXPECT_TRUE(session.Awaiting().empty());
    sent.clear();
    Run(1300, 20000);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(session.Pending().empty());
    // A revision list of another map is ignored.
    RevisionList(3, {{528, 9}});
    EXPECT_TRUE(session.Pending().empty());
}

// The second flood arrives while 528 is awaited, so it is neither pending nor awaited twice.
TEST_F(WorldSessionTest, FloodsOfServerRequestsQueueEachSectorOnce) {
    const Bytes request{world::kServerRequest, 3, 0x10, 0x02};
    for (int i = 0; i < 500; ++i) session.OnSectorTraffic(request.data(), request.size(), 0);
    EXPECT_EQ(session.Pending().size(), 1u);
    Run(0, 100);
    for (int i = 0; i < 500; ++i) session.OnSectorTraffic(request.data(), request.size(), 200);
    EXPECT_TRUE(session.Pending().empty());
    EXPECT_EQ(session.Awaiting().size(), 1u);
    // Requests naming other maps queue nothing: the lists stay within one entry per sector of the
    // current map, however many maps a server names.
    for (int map = 0; map < 256; ++map) {
        for (int sector = 0; sector < world::kSectorCount; sector += 7) {
            const Bytes other{world::kServerRequest, static_cast<uint8_t>(map), static_cast<uint8_t>(sector),
                              static_cast<uint8_t>(sector >> 8)};
            session.OnSectorTraffic(other.data(), other.size(), 300);
        }
    }
    // 528 is not a multiple of 7, so the awaited sector and every seventh sector, (kSectorCount +
    // 6) / 7 of them, never overlap in this count.
    EXPECT_EQ(session.Pending().size() + session.Awaiting().size(), 1u + (world::kSectorCount + 6) / 7)
        << "the awaited sector, and every seventh sector of the current map once";
}

// The table is filled with 77 so that each entry checked is shown to be rewritten: 528 shows the
// held 2, 527 shows 0 though the list names 3.
TEST_F(WorldSessionTest, ZonesTableShowsTheHeldRevisionsWhileItExists) {
    RevisionList(3, {{528, 2}});
    Run(0, 0);
    const Bytes sector = PlainSector(3, 528, 2);
    session.OnSectorTraffic(sector.data(), sector.size(), 10);

    client::Debug().zones = std::make_unique<std::array<uint16_t, client::kZoneSectorCount>>();
    client::Debug().zones->fill(77);
    RevisionList(3, {{528, 2}, {527, 3}});
    EXPECT_EQ((*client::Debug().zones)[528], 2);
    EXPECT_EQ((*client::Debug().zones)[527], 0) << "a sector never fetched reads 0";
    EXPECT_EQ((*client::Debug().zones)[0], 0);
    client::ResetDebugSwitches();
    // After ResetDebugSwitches the table is gone, and this list must not try to write into it.
    RevisionList(3, {{528, 2}});  // without the table nothing is kept
}

// Run(0, 0) sends the request for 528 before its answer arrives at 10 ms.
TEST_F(WorldSessionTest, ASectorIsAppliedAndRecorded) {
    RevisionList(3, {{528, 2}});
    Run(0, 0);
    const Bytes sector = PlainSector(3, 528, 2);
    session.OnSectorTraffic(sector.data(), sector.size(), 10);
    EXPECT_EQ(Lines().back(), world::kPatchingLine);
    EXPECT_EQ(session.Ledger().Revision(3, 528), 2);
    EXPECT_TRUE(session.Awaiting().empty());
    EXPECT_EQ(session.Store().Cell(256, 256)->Height(), 5);
    EXPECT_EQ(session.Store().Cell(256, 256)->groundFloor, 3);
    EXPECT_EQ(session.Store().Level(256, 256, 0)->wallId, 2);
    EXPECT_EQ(session.Store().Level(256, 256, 0)->floorAbove, 4);
    EXPECT_EQ(session.Store().StackHeight(256, 256), 1);
    const Bytes file = MapFile();
    EXPECT_EQ(GetU32(file, CellAt(256, 256)), 5u << 28 | RecordAt(1));
    EXPECT_EQ(GetU16(file, RecordAt(1) + 22), 4);
    // Again: the old storey stays in the file, unreferenced.
    session.OnSectorTraffic(sector.data(), sector.size(), 20);
    EXPECT_EQ(GetU32(MapFile(), CellAt(256, 256)), 5u << 28 | RecordAt(2));

    const Bytes other = PlainSector(4, 528, 3);
    const Bytes before = MapFile();
    session.OnSectorTraffic(other.data(), other.size(), 30);
    EXPECT_EQ(Lines().back(), "Received patch for map 4 while on map 3. Discarding.");
    EXPECT_EQ(MapFile(), before);
    EXPECT_EQ(session.Ledger().Revision(4, 528), world::kNoRevision);
}

TEST_F(WorldSessionTest, HostileTrafficChangesNothing) {
    const Bytes good = PlainSector(3, 528, 2);
    // The good sector is applied without a revision list first, so the snapshots hold one real
    // storey for the damaged packets to disturb.
    session.OnSectorTraffic(good.data(), good.size(), 0);
    const Bytes map = MapFile(), ledger = LedgerFile();
    std::vector<Bytes> hostile;
    for (size_t cut : {size_t{1}, size_t{3}, size_t{5}, size_t{100}, good.size() - 1}) hostile.push_back(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
    Bytes link = good;
    PutU32(link, 6, 2052);
    hostile.push_back(link);
    PutU32(link, 6, 100);
    hostile.push_back(link);
    PutU32(link, 6, 5000);
    hostile.push_back(link);
    Bytes loop = good;
    PutU32(loop, 6 + 2048, 2051);
    hostile.push_back(loop);
    Bytes high = good;
    // Bytes 4-5 are the sector field, so this names sector 1024.
    PutU16(high, 4, 1024);
    hostile.push_back(high);
    hostile.push_back(Bytes{world::kForm7Sector, 1, 0, 3, 0x10, 0x02, 0x04, 1, 0});
    hostile.push_back(Bytes{world::kForm3Sector, 1, 0, 3, 0x10, 0x02, 0xC0});
    hostile.push_back(Bytes{world::kRevisionList, 3, 1, 0});
    // Sector 0xFFFF in a request and in a note, and a request cut after the map byte, must queue
    // and write nothing.
    hostile.push_back(Bytes{world::kServerRequest, 3, 0xFF, 0xFF});
    hostile.push_back(Bytes{world::kServerRequest, 3});
    hostile.push_back(Bytes{});
    hostile.push_back(Bytes{200, 1, 2});
    for (const Bytes& packet : hostile) session.OnSectorTraffic(packet.data(), packet.size(), 0);
    const Bytes note{0xFF, 0xFF, 1};
    session.OnSectorNote(note.data(), note.size());
    session.OnSectorNote(note.data(), 1);
    EXPECT_EQ(MapFile(), map);
    EXPECT_EQ(LedgerFile(), ledger);
    EXPECT_TRUE(session.Pending().empty());
}

TEST_F(WorldSessionTest, AFailedWriteIsNotRecorded) {
    // The file may not grow: the new storey cannot be written.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    // The file cannot grow beyond its index, so the first storey cannot be appended.
    limited.rlim_cur = kIndexSize;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Bytes sector = PlainSector(3, 528, 2);
    session.OnSectorTraffic(sector.data(), sector.size(), 0);
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(session.Ledger().Revision(3, 528), world::kNoRevision);
    EXPECT_EQ(MapFile().size(), kIndexSize);
    EXPECT_NE(Lines().back().find("fetched again"), std::string::npos);
}

// A wall set at (256, 256) lies in sector 528; one pump sends the upload as five messages, the
// last naming map 3 and sector 528.
TEST_F(WorldSessionTest, UploadsAreSentWholeAtTheirPace) {
    ASSERT_TRUE(session.Store().SetWall(256, 256, 0, 1, 0));
    sent.clear();
    session.QueueUpload(528);
    session.Pump(0);  // the builder flag is off, but no request is visible: the front entry goes
    ASSERT_EQ(sent.size(), 5u);
    const std::vector<uint8_t> channels = {sent[0].channel, sent[1].channel, sent[2].channel, sent[3].channel, sent[4].channel};
    EXPECT_EQ(channels, std::vector<uint8_t>({95, 93, 94, 22, 188}));
    EXPECT_EQ(sent[3].payload, Bytes({'P', 'I', 'N', 'G', '!'}));
    EXPECT_EQ(sent[4].payload, Bytes({3, 0x10, 0x02}));
    EXPECT_EQ(Lines().back(), world::kUploadSuccessLine);
    session.QueueUpload(528);
    accept = false;
    // With the sender refusing, the upload logs its failure and stays pending; a pump one second
    // later does not retry, one 3.6 s later does.
    session.Pump(4000);
    EXPECT_EQ(Lines().back(), world::kUploadFailedLine);
    EXPECT_EQ(session.Pending().size(), 1u);
    accept = true;
    session.Pump(5000);  // too soon after the last try
    EXPECT_EQ(session.Pending().size(), 1u);
    session.Pump(7600);
    EXPECT_TRUE(session.Pending().empty());
}

// Kinds 0 through 8 are each checked; 8 is expected to give 0, as 0 and 1 do.
TEST(GroundReport, TranslatesTheFloorKinds) {
    const std::vector<std::pair<int, int>> kinds = {{0, 0}, {1, 0}, {2, 2}, {3, 9}, {4, 40}, {5, 60}, {6, 90}, {7, 1}, {8, 0}};
    for (const auto& [kind, byte] : kinds) EXPECT_EQ(WorldSession::GroundReportByte(kind), byte) << kind;
}

}  // namespace
