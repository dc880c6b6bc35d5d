// The map file and its ledger when the game is killed while it writes them: a fresh map file never
// stands beside a ledger that still calls its sectors current, and a sector's revision is in the
// ledger only once the whole sector is in the file. Whatever else a kill leaves, the next start
// fetches again, and it sweeps the ledger copy a kill left unrenamed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "kill_rounds.h"
#include "temp_folder.h"
#include "world/map_store.h"
#include "world/world_session.h"
#include "world_fixtures.h"

namespace {

using namespace world_test;
namespace fs = std::filesystem;

constexpr int kRounds = 30;
constexpr int kSector = 528;  // tiles 256-271 x 256-271
constexpr uint16_t kRevision = 9;

class KilledWritesTest : public testing::Test {
protected:
    std::string MapPath() const { return (folder.Path() / "NM3.MAP").string(); }
    std::string LedgerPath() const { return (folder.Path() / "mapdata.csm").string(); }
    world::SectorLedger Ledger() const { return world::SectorLedger(LedgerPath()); }

    // What the next start finds: the map file when it loads (nullopt when it is missing or cut
    // short, which the start sets aside and makes anew).
    std::unique_ptr<world::MapStore> LoadedMap() const {
        auto store = std::make_unique<world::MapStore>();
        if (store->Open(MapPath()) != world::LoadResult::kLoaded) return nullptr;
        return store;
    }

    Tables tables;
    testing_support::TempFolder folder;
};

TEST_F(KilledWritesTest, AFreshMapFileNeverStandsBesideRevisionsItDoesNotHold) {
    std::array<int, world::kSectorCount> current{};
    current.fill(7);
    const auto figures = testing_support::RunKillRounds(
        kRounds, 31,
        [&] {
            fs::remove(MapPath());
            ASSERT_TRUE(Ledger().SetRevisions(3, current));
        },
        [&] {
            world::WorldSession session;
            session.SetGameDirectory(folder.String());
            session.EnterMap(3, 258, 258, 0);
        },
        [&]() -> std::string {
            if (LoadedMap() == nullptr) return "";
            const std::array<int, world::kSectorCount> held = Ledger().Revisions(3);
            for (int sector = 0; sector < world::kSectorCount; ++sector)
                if (held[static_cast<size_t>(sector)] > 0)
                    return "the new, empty map file stands beside revision " +
                           std::to_string(held[static_cast<size_t>(sector)]) + " of sector " + std::to_string(sector);
            return "";
        });
    EXPECT_GT(figures.killedInTime, 0);
}

TEST_F(KilledWritesTest, ASectorIsInTheLedgerOnlyOnceItIsWholeInTheFile) {
    // The map before: made by a first entry, its ledger at revision 0.
    {
        world::WorldSession session;
        session.SetGameDirectory(folder.String());
        ASSERT_TRUE(session.EnterMap(3, 258, 258, 0));
    }
    fs::copy_file(MapPath(), MapPath() + ".before");
    fs::copy_file(LedgerPath(), LedgerPath() + ".before");
    // The sector: every cell its own ground floor and height, so a half-written one shows.
    Bytes sector{world::kPlainSector, static_cast<uint8_t>(kRevision), 0, 3, kSector & 0xFF, kSector >> 8};
    sector.resize(6 + 256 * 8, 0);
    for (size_t c = 0; c < 256; ++c) {
        PutU32(sector, 6 + c * 8, static_cast<uint32_t>(c % 15 + 1) << 28);
        PutU16(sector, 6 + c * 8 + 4, static_cast<uint16_t>(c + 1));
    }
    const auto figures = testing_support::RunKillRounds(
        kRounds, 32,
        [&] {
            fs::copy_file(MapPath() + ".before", MapPath(), fs::copy_options::overwrite_existing);
            fs::copy_file(LedgerPath() + ".before", LedgerPath(), fs::copy_options::overwrite_existing);
        },
        [&] {
            world::WorldSession session;
            session.SetGameDirectory(folder.String());
            session.EnterMap(3, 258, 258, 0);
            session.OnSectorTraffic(sector.data(), sector.size(), 0);
        },
        [&]() -> std::string {
            if (Ledger().Revision(3, kSector) != kRevision) return "";
            const std::unique_ptr<world::MapStore> map = LoadedMap();
            if (map == nullptr) return "the ledger holds the sector but the map file does not load";
            for (int c = 0; c < 256; ++c) {
                const world::TileCell* cell = map->Cell(256 + c / 16, 256 + c % 16);
                if (cell->groundFloor != c + 1 || cell->Height() != c % 15 + 1)
                    return "the ledger holds the sector but cell " + std::to_string(c) + " is not in the file";
            }
            return "";
        });
    EXPECT_GT(figures.killedInTime, 0);
}

TEST_F(KilledWritesTest, TheNextStartSweepsTheLedgerCopyAKillLeft) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string left = LedgerPath() + "." + std::to_string(gone) + ".0badc0de.3.partial";
    std::ofstream(left) << "[map3]\nsector_x_0=1";
    world::WorldSession session;
    session.SetGameDirectory(folder.String());
    EXPECT_FALSE(fs::exists(left));
}

}  // namespace
