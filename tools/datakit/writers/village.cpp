// The demo village, map 3, built with the world store's own setters: grass with dirt roads, a hill,
// a fenced garden with a door, a two-storey house with stairs, glass windows and a roof, braziers
// with light scripts, a pond, a lava pit, a guild ground and a warp to the old map 4. The test peer
// serves the newer copy (with the market square at revision 2, compacted); the installation gets
// the older copy without the square, its ledger, and the old-form map 4 the warp leads to.
//
// The installation's maps go into "installed-maps" beside the installation, not into it: the patch
// tree carries every file of the installation, and an update would put the old village back over
// every sector the client fetched. run-demo.sh copies them into the game directory as an installer
// would. The peer's copy goes into "peer-world" beside the installation.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datakit.h"
#include "platform/paths.h"
#include "sectorpack/defragment.h"
#include "formats/whole_file.h"
#include "village.h"
#include "world/legacy_map.h"
#include "world/map_store.h"
#include "world/sector_ledger.h"

namespace datakit {
namespace {

namespace fs = std::filesystem;
using world::MapStore;
using world::PropertyBytes;

// Floors of the demo's floor table (datakit's game data) and walls of its wall table.
constexpr uint16_t kGrass = 1, kDirt = 2, kStone = 3, kSand = 4, kWater = 5, kLava = 6, kRoof = 7;
constexpr uint16_t kStoneWall = 1, kDoor = 2, kWindow = 3, kStairs = 4, kBrazier = 5, kGlass = 6, kWallLamp = 7;

// Floors vary their picture column from tile to tile, except in the market square's four sectors:
// the peer's compressed form 3 has no room for variants, and the square is sent in every form.
uint16_t Variant(uint16_t floor, int x, int y) {
    const bool square = x >= 240 && x < 272 && y >= 240 && y < 272;
    return square ? floor : static_cast<uint16_t>(floor | ((x + y) & 3) << 14);
}

PropertyBytes Property(uint8_t kind, std::initializer_list<uint8_t> parameters) {
    PropertyBytes bytes{};
    bytes[0] = kind;
    size_t i = 1;
    for (uint8_t p : parameters) bytes[i++] = p;
    return bytes;
}

PropertyBytes Script(const std::string& name) {
    PropertyBytes bytes{};
    bytes[0] = world::property::kScript;
    for (size_t i = 0; i < name.size() && i < 11; ++i) bytes[1 + i] = static_cast<uint8_t>(name[i]);
    return bytes;
}

bool Build(MapStore& store, bool market, std::string* error) {
    bool ok = true;
    auto check = [&](bool written) { ok = ok && written; };
    // Grass over the village's 128 x 128 tiles, dirt roads crossing at the start position.
    for (int x = kVillageFirst; x < kVillageFirst + kVillageSide; ++x) {
        for (int y = kVillageFirst; y < kVillageFirst + kVillageSide; ++y) {
            check(store.SetFloor(x, y, 0, Variant(kGrass, x, y)));
            if (x == kStartX || x == kStartX + 1 || y == kStartY || y == kStartY + 1)
                check(store.SetOverlayFloor(x, y, 0, kDirt));
        }
    }
    // A hill north-west of the crossing.
    for (int x = 214; x < 228; ++x)
        for (int y = 214; y < 228; ++y) check(store.SetHeight(x, y, 3 - std::max(std::abs(x - 221), std::abs(y - 221)) / 2));
    // A fenced garden with a door.
    for (int i = 280; i <= 290; ++i) {
        check(store.SetWall(i, 230, 0, kStoneWall, 0));
        check(store.SetWall(i, 240, 0, kStoneWall, 0));
        check(store.SetWall(280, i - 50, 0, kStoneWall, 1));
        check(store.SetWall(290, i - 50, 0, kStoneWall, 1));
    }
    check(store.SetWall(285, 240, 0, kDoor, 0));
    // The monsters' pen east of the square (the test peer keeps its monsters inside the fence).
    for (int x = 270; x <= 280; ++x) {
        check(store.SetWall(x, 242, 0, kStoneWall, 0));
        check(store.SetWall(x, 250, 0, kStoneWall, 0));
    }
    for (int y = 243; y < 250; ++y) {
        check(store.SetWall(270, y, 0, kStoneWall, 1));
        check(store.SetWall(280, y, 0, kStoneWall, 1));
    }
    // The two-storey house: stone walls with glass windows on both storeys, stairs, a floor between
    // the storeys and a roof.
    constexpr int x0 = 270, y0 = 280, side = 7;
    for (int x = x0; x < x0 + side; ++x) {
        for (int y = y0; y < y0 + side; ++y) {
            check(store.SetFloor(x, y, 0, kStone));
            const bool edge = x == x0 || y == y0 || x == x0 + side - 1 || y == y0 + side - 1;
            if (edge) {
                const bool window = (x + y) % 3 == 0;
                check(store.SetWall(x, y, 0, window ? kGlass : kStoneWall, 0));
                check(store.SetWall(x, y, 1, window ? kWindow : kStoneWall, 0));
            }
            check(store.SetFloor(x, y, 1, kStone));
            check(store.SetFloor(x, y, 2, kRoof));
        }
    }
    check(store.SetWall(x0 + 3, y0, 0, kDoor, 0));
    check(store.SetWall(x0 + 2, y0 + 2, 0, kStairs, 0));
    check(store.SetFloor(x0 + 2, y0 + 2, 1, 0));  // the stairwell
    // Braziers along the road and at the corners of the crossing, throwing sparks; their light is the
    // wall table's. A lamp on the house's front shines away from the wall.
    for (int x : {240, 250, 270, 280}) {
        check(store.SetWall(x, kStartY - 2, 0, kBrazier, 0));
        check(store.SetProperty(x, kStartY - 2, 0, Script("PS0")));
    }
    for (int dx : {-3, 3})
        for (int dy : {-3, 3}) {
            check(store.SetWall(kStartX + dx, kStartY + dy, 0, kBrazier, 0));
            check(store.SetProperty(kStartX + dx, kStartY + dy, 0, Script("PS0")));
        }
    check(store.SetWall(x0 + 5, y0 - 1, 0, kWallLamp, 0));
    // A blue-white map light over the well beside the crossing (kind 0, radius 3), and the well.
    check(store.SetFloor(kWellX, kWellY, 0, kWater));
    check(store.SetProperty(kWellX, kWellY, 0, Script("XPMQZAA3")));
    // The village gate across the east road: two door leaves the server swings, a fence either side.
    check(store.SetWall(kGateX, kStartY, 0, kDoor, 0));
    check(store.SetWall(kGateX, kStartY + 1, 0, kDoor, 0));
    for (int y = kStartY - 5; y < kStartY; ++y) check(store.SetWall(kGateX, y, 0, kStoneWall, 2));
    for (int y = kStartY + 2; y < kStartY + 7; ++y) check(store.SetWall(kGateX, y, 0, kStoneWall, 2));
    // A pond and a lava pit.
    for (int x = 230; x < 236; ++x) {
        for (int y = 280; y < 286; ++y) {
            check(store.SetFloor(x, y, 0, kWater));
            check(store.SetProperty(x, y, 0, Property(world::property::kLiquid, {0})));
            check(store.SetFloor(x + 70, y + 10, 0, kLava));
            check(store.SetProperty(x + 70, y + 10, 0, Property(world::property::kLiquid, {1})));
            check(store.SetProperty(x + 70, y + 10, 1, Property(world::property::kHotGround, {90})));
        }
    }
    // A guild ground of guild 1 and sand around the warp to map 4.
    for (int x = 300; x < 306; ++x)
        for (int y = 240; y < 246; ++y) check(store.SetProperty(x, y, 0, Property(world::property::kGuild, {1})));
    for (int x = 244; x < 247; ++x)
        for (int y = 300; y < 303; ++y) check(store.SetFloor(x, y, 0, kSand));
    check(store.SetProperty(245, 301, 0, Property(world::property::kWarp, {10, 0, 10, 0, kLegacyMap, 0})));
    // The practice wall east of the start.
    for (int y = kPracticeWallFirstY; y <= kPracticeWallLastY; ++y) check(store.SetWall(kPracticeWallX, y, 0, kStoneWall, 2));
    // Map 3 draws its upper storeys: the corner tile says nothing else.
    if (market) {
        // The market square: stone around the crossing, stalls, a fountain.
        for (int x = kMarketFirst; x < kMarketFirst + kMarketSide; ++x)
            for (int y = kMarketFirst; y < kMarketFirst + kMarketSide; ++y) check(store.SetFloor(x, y, 0, Variant(kStone, x, y)));
        for (int i = 0; i < 4; ++i) {
            const int x = kMarketFirst + 2 + 4 * i;
            check(store.SetWall(x, kMarketFirst + 2, 0, kStoneWall, 2));
            check(store.SetFloor(x, kMarketFirst + 2, 1, kDirt));  // the stall's awning
            check(store.SetWall(x, kMarketFirst + kMarketSide - 3, 0, kWindow, 1));
        }
        for (int x = 252; x < 255; ++x)
            for (int y = 252; y < 255; ++y) {
                check(store.SetFloor(x, y, 0, kWater));
                check(store.SetProperty(x, y, 0, Property(world::property::kLiquid, {0})));
            }
        check(store.SetProperty(253, 253, 1, Script("PS3")));
    }
    if (!ok) *error = "cannot write " + store.Path();
    return ok;
}

// A small map in the older form: a sand square with a stone ring and a way back to the village.
bool WriteLegacyMap(const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes(2 * world::kLegacyPlaneSize, 0);
    auto record = [&](int plane, int x, int y) {
        return bytes.data() + static_cast<size_t>(plane) * world::kLegacyPlaneSize +
               (static_cast<size_t>(x) * 512 + static_cast<size_t>(y)) * world::kLegacyRecordSize;
    };
    for (int x = 0; x < 24; ++x) {
        for (int y = 0; y < 24; ++y) {
            record(0, x, y)[2] = kSand - 1;
            if (x == 2 || y == 2 || x == 20 || y == 20) {
                record(0, x, y)[5] = kStoneWall;
                if ((x + y) % 4 == 0) record(1, x, y)[5] = kStoneWall;  // a storey on some of the ring
            }
        }
    }
    uint8_t* warp = record(0, 10, 12);
    warp[17] = 'W';
    warp[18] = static_cast<uint8_t>(kStartX);
    warp[19] = static_cast<uint8_t>(kStartX >> 8);
    warp[20] = static_cast<uint8_t>(kStartY);
    warp[21] = static_cast<uint8_t>(kStartY >> 8);
    warp[22] = kVillageMap;
    if (!formats::ReplaceFile(path, {{bytes.data(), bytes.size()}})) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

std::string VillageFolderBeside(const std::string& installation, const char* name) {
    fs::path base = fs::path(installation).lexically_normal();
    if (!base.has_filename()) base = base.parent_path();
    return (base.parent_path() / name).string();
}

bool WriteVillageMaps(const std::string& installedMaps, const std::string& peerWorld, std::string* error) {
    for (const std::string& folder : {installedMaps, peerWorld}) {
        if (!platform::MakeDirectories(folder)) {
            *error = "cannot create " + folder;
            return false;
        }
    }
    const std::string mapName = "NM" + std::to_string(kVillageMap) + ".MAP";
    // The peer's copy: the newer village, compacted as a server keeps it.
    const std::string peerMap = platform::JoinPath(peerWorld, mapName);
    {
        MapStore store;
        if (store.Create(peerMap) != world::LoadResult::kLoaded || !Build(store, true, error)) {
            if (error->empty()) *error = "cannot create " + peerMap;
            return false;
        }
    }
    if (sectorpack::DefragmentMap(peerMap.c_str(), peerMap.c_str()) != sectorpack::kDefragmentDone) {
        *error = "cannot compact " + peerMap;
        return false;
    }
    std::array<int, world::kSectorCount> revisions{};
    revisions.fill(1);
    for (int sector : kMarketSectors) revisions[static_cast<size_t>(sector)] = 2;
    std::FILE* list = std::fopen(platform::JoinPath(peerWorld, "revisions" + std::to_string(kVillageMap) + ".txt").c_str(), "w");
    if (list == nullptr) {
        *error = "cannot write the peer's revisions";
        return false;
    }
    for (int sector = 0; sector < world::kSectorCount; ++sector) std::fprintf(list, "%d %d\n", sector, revisions[static_cast<size_t>(sector)]);
    std::fclose(list);

    // The installation's copy: the older village without the square, every sector at revision 1.
    const std::string installedMap = platform::JoinPath(installedMaps, mapName);
    {
        MapStore store;
        if (store.Create(installedMap) != world::LoadResult::kLoaded || !Build(store, false, error)) {
            if (error->empty()) *error = "cannot create " + installedMap;
            return false;
        }
    }
    revisions.fill(1);
    const std::string ledgerPath = platform::JoinPath(installedMaps, world::kLedgerFileName);
    std::remove(ledgerPath.c_str());
    if (!world::SectorLedger(ledgerPath).SetRevisions(kVillageMap, revisions)) {
        *error = "cannot write " + ledgerPath;
        return false;
    }
    return WriteLegacyMap(platform::JoinPath(installedMaps, "M" + std::to_string(kLegacyMap) + ".MAP"), error);
}

namespace {

bool WriteVillage(const DemoPaths& paths, std::string* error) {
    return WriteVillageMaps(VillageFolderBeside(paths.installation, kInstalledMapsFolder),
                            VillageFolderBeside(paths.installation, kPeerWorldFolder), error);
}

}  // namespace

}  // namespace datakit

QUORIN_DEMO_WRITER(village, 25, &datakit::WriteVillage);
