// quorin-installcheck: what a client left in its installation, read back with the client's readers.
//
//   quorin-installcheck check INSTALL MAP --world DIR [--world DIR ...] [--varied-from REVISION]
//       Every file the client writes must read back whole: quorin.ini and the quick-bar keys in it,
//       the sector ledger, every NM*.MAP (its index and whole records), every screenshot (the .QSA
//       and its .png copy). Each sector of map MAP the ledger gives a revision must hold what a
//       world served under that revision: a world DIR holds NM<MAP>.MAP and revisions<MAP>.txt
//       ("sector revision" lines) or mapdata.csm. Revisions from REVISION up are the changed
//       sectors `vary` writes, their ground floors turned by (revision - REVISION) places. Without
//       a world the contents are not compared (a server that sent sectors of its own).
//       A map file cut short before its index ends is what a start stopped while it made the file
//       leaves: the next start sets it aside and fetches the map again, so it counts as repairable.
//       Prints a line per fault and a summary; exits 1 on any fault.
//
//   quorin-installcheck vary DIR OUT MAP SEED COUNT FIRST-REVISION
//       Writes OUT/NM<MAP>.MAP and OUT/revisions<MAP>.txt: DIR's world with COUNT sectors around
//       the middle of the map changed (ground floors turned by SEED places) under revision
//       FIRST-REVISION + SEED, so a client that held them fetches them again.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "formats/png.h"
#include "formats/qsa.h"
#include "formats/whole_file.h"
#include "platform/profile.h"
#include "world/map_file_layout.h"
#include "world/map_store.h"
#include "world/sector_codec.h"
#include "world/sector_ledger.h"

namespace {

namespace fs = std::filesystem;
using world::Bytes;

constexpr size_t kGroundAt = 4;  // a cell's ground floor within its 8 bytes

int faults = 0;
void Fault(const std::string& text) {
    std::printf("installcheck: %s\n", text.c_str());
    ++faults;
}

// The sector's ground floors moved `shift` cells along (a change every client draws and keeps).
void TurnGroundFloors(Bytes& payload, int shift) {
    if (payload.size() < world::kPlainRecordsAt || shift % 256 == 0) return;
    std::vector<uint16_t> grounds(world::kSectorCells);
    for (size_t c = 0; c < grounds.size(); ++c) {
        const uint8_t* at = payload.data() + world::kSectorHeaderBytes + c * world::kSectorCellBytes + kGroundAt;
        grounds[c] = static_cast<uint16_t>(at[0] | at[1] << 8);
    }
    for (size_t c = 0; c < grounds.size(); ++c) {
        const uint16_t value = grounds[(c + static_cast<size_t>(shift)) % grounds.size()];
        uint8_t* at = payload.data() + world::kSectorHeaderBytes + c * world::kSectorCellBytes + kGroundAt;
        at[0] = static_cast<uint8_t>(value);
        at[1] = static_cast<uint8_t>(value >> 8);
    }
}

struct World {
    std::string folder;
    world::MapStore store;
    std::vector<int> revisions = std::vector<int>(world::kSectorCount, world::kNoRevision);
};

bool LoadWorld(const std::string& folder, int map, World* out) {
    out->folder = folder;
    const std::string mapFile = folder + "/NM" + std::to_string(map) + ".MAP";
    // Opened from a scratch copy: the store opens its file for writing.
    const std::string scratch = fs::temp_directory_path() / ("installcheck-" + std::to_string(::getpid()) + "-" +
                                                              std::to_string(std::hash<std::string>{}(folder)) + ".MAP");
    std::error_code error;
    fs::copy_file(mapFile, scratch, fs::copy_options::overwrite_existing, error);
    const bool loaded = !error && out->store.Open(scratch) == world::LoadResult::kLoaded;
    fs::remove(scratch, error);
    if (!loaded) {
        std::printf("installcheck: the world %s has no readable %s\n", folder.c_str(), mapFile.c_str());
        return false;
    }
    const std::string list = folder + "/revisions" + std::to_string(map) + ".txt";
    if (fs::exists(list)) {
        std::ifstream in(list);
        int sector = 0, revision = 0;
        while (in >> sector >> revision)
            if (sector >= 0 && sector < world::kSectorCount) out->revisions[static_cast<size_t>(sector)] = revision;
    } else {
        const std::array<int, world::kSectorCount> held = world::SectorLedger(folder + "/" + world::kLedgerFileName).Revisions(map);
        std::copy(held.begin(), held.end(), out->revisions.begin());
    }
    return true;
}

bool ProfileWhole(const std::string& path, std::string* problem) {
    std::optional<std::vector<uint8_t>> bytes = formats::ReadWholeFile(path);
    if (!bytes) {
        *problem = "cannot be read";
        return false;
    }
    std::string text(bytes->begin(), bytes->end());
    size_t number = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        const bool last = end == std::string::npos;
        std::string line = text.substr(at, last ? std::string::npos : end - at);
        at = last ? text.size() : end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[' && line.back() == ']') continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0 || line[0] == '[') {
            *problem = "line " + std::to_string(number) + " is no setting: " + line.substr(0, 60);
            return false;
        }
    }
    if (!text.empty() && text.back() != '\n') {
        *problem = "its last line is cut off";
        return false;
    }
    return true;
}

int Check(const std::string& install, int map, const std::vector<std::string>& worldFolders, int variedFrom) {
    int files = 0, sectors = 0, repairable = 0;
    // Settings and the quick-bar keys in them.
    const std::string ini = install + "/quorin.ini";
    std::string problem;
    ++files;
    if (!ProfileWhole(ini, &problem)) Fault("quorin.ini " + problem);
    else if (platform::ProfileGetInt("Display", "ScreenShotPNG", 0, ini) != 1) Fault("quorin.ini lost its settings");
    for (const std::string& key : platform::ProfileSectionKeys("Hotkey", ini)) {
        const std::string value = platform::ProfileGetString("Hotkey", key.c_str(), std::string(), ini);
        char* end = nullptr;
        std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0') Fault("quick-bar key " + key + " holds \"" + value + "\"");
    }
    // The ledger.
    const std::string ledgerPath = install + "/" + world::kLedgerFileName;
    std::array<int, world::kSectorCount> held{};
    held.fill(world::kNoRevision);
    if (fs::exists(ledgerPath)) {
        ++files;
        if (!ProfileWhole(ledgerPath, &problem)) Fault("the sector ledger " + problem);
        held = world::SectorLedger(ledgerPath).Revisions(map);
    }
    // The map files.
    for (const auto& entry : fs::directory_iterator(install)) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 7 || name.rfind("NM", 0) != 0 || name.substr(name.size() - 4) != ".MAP") continue;
        ++files;
        world::MapStore store;
        const std::string scratch = install + "/.installcheck-" + name;
        std::error_code error;
        fs::copy_file(entry.path(), scratch, fs::copy_options::overwrite_existing, error);
        const world::LoadResult result = error ? world::LoadResult::kUnreadable : store.Open(scratch);
        fs::remove(scratch, error);
        if (result == world::LoadResult::kShort) {
            ++repairable;
            continue;
        }
        if (result != world::LoadResult::kLoaded) {
            Fault(name + " does not load");
            continue;
        }
        const size_t size = static_cast<size_t>(fs::file_size(entry.path()));
        if ((size - world::layout::kIndexSize) % 24 != 0) ++repairable;  // a record cut off at the end
        if (name != "NM" + std::to_string(map) + ".MAP" || worldFolders.empty()) continue;
        // The contents of every sector the ledger lists.
        std::vector<World> worlds(worldFolders.size());
        for (size_t i = 0; i < worldFolders.size(); ++i)
            if (!LoadWorld(worldFolders[i], map, &worlds[i])) return 2;
        for (int sector = 0; sector < world::kSectorCount; ++sector) {
            const int revision = held[static_cast<size_t>(sector)];
            if (revision <= 0) continue;  // fetched at the next start
            const Bytes mine = world::BuildSectorPayload(store, map, sector);
            std::optional<Bytes> expected;
            if (variedFrom > 0 && revision >= variedFrom && !worlds.empty()) {
                expected = world::BuildSectorPayload(worlds.back().store, map, sector);
                TurnGroundFloors(*expected, revision - variedFrom);
            } else {
                for (const World& w : worlds) {
                    if (w.revisions[static_cast<size_t>(sector)] != revision) continue;
                    expected = world::BuildSectorPayload(w.store, map, sector);
                    if (*expected == mine) break;
                }
            }
            ++sectors;
            if (!expected) Fault("the ledger gives sector " + std::to_string(sector) + " revision " +
                                 std::to_string(revision) + ", which no world served");
            else if (*expected != mine)
                Fault("sector " + std::to_string(sector) + " does not hold what revision " + std::to_string(revision) +
                      " is");
        }
    }
    // Copies a kill left before their rename: the next start sweeps them (the settings' and the
    // ledger's) or writes over them (a screenshot's).
    for (const std::string& folder : {install, install + "/SShots"}) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.size() > 8 && name.substr(name.size() - 8) == ".partial") ++repairable;
        }
    }
    // Screenshots.
    const std::string shots = install + "/SShots";
    if (fs::is_directory(shots)) {
        for (const auto& entry : fs::directory_iterator(shots)) {
            const std::string name = entry.path().filename().string();
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            if (lower.size() > 4 && lower.substr(lower.size() - 4) == ".qsa") {
                ++files;
                std::optional<std::vector<uint8_t>> bytes = formats::ReadWholeFile(entry.path().string());
                formats::Picture picture;
                if (!bytes || !formats::DecodeQsa(*bytes, &picture) ||
                    bytes->size() != formats::kQsaHeaderSize + static_cast<size_t>(picture.width) * picture.height * 3)
                    Fault("the screenshot " + name + " is not whole");
            } else if (lower.size() > 4 && lower.substr(lower.size() - 4) == ".png") {
                ++files;
                formats::RgbaImage image;
                std::string error;
                if (!formats::ReadPng(entry.path().string(), &image, &error))
                    Fault("the screenshot " + name + " does not read: " + error);
            }
        }
    }
    std::printf("installcheck: %d files read back, %d sectors compared with the world, %d left for the next start, %d faults\n",
                files, sectors, repairable, faults);
    return faults == 0 ? 0 : 1;
}

int Vary(const std::string& from, const std::string& out, int map, int seed, int count, int firstRevision) {
    World base;
    if (!LoadWorld(from, map, &base)) return 2;
    std::error_code error;
    fs::create_directories(out, error);
    const std::string target = out + "/NM" + std::to_string(map) + ".MAP";
    fs::copy_file(from + "/NM" + std::to_string(map) + ".MAP", target, fs::copy_options::overwrite_existing, error);
    world::MapStore store;
    if (error || store.Open(target) != world::LoadResult::kLoaded) {
        std::printf("installcheck: cannot write %s\n", target.c_str());
        return 2;
    }
    // Sectors of the 6 x 6 around the middle of the map, where the village is.
    std::vector<int> around;
    for (int column = 13; column < 19; ++column)
        for (int row = 13; row < 19; ++row) around.push_back(column * world::kSectorsPerSide + row);
    std::mt19937 random(static_cast<unsigned>(seed));
    std::shuffle(around.begin(), around.end(), random);
    around.resize(std::min<size_t>(around.size(), static_cast<size_t>(std::max(count, 0))));
    std::vector<int> revisions = base.revisions;
    for (int sector : around) {
        Bytes payload = world::BuildSectorPayload(store, map, sector);
        TurnGroundFloors(payload, seed);
        world::SectorContents contents;
        std::string problem;
        if (!world::ParsePlainSector(payload, &contents, &problem) || !store.ReplaceSector(contents)) {
            std::printf("installcheck: sector %d could not be changed: %s\n", sector, problem.c_str());
            return 2;
        }
        revisions[static_cast<size_t>(sector)] = firstRevision + seed;
    }
    if (!store.Compact()) {
        std::printf("installcheck: %s could not be compacted\n", target.c_str());
        return 2;
    }
    std::string list;
    for (int sector = 0; sector < world::kSectorCount; ++sector)
        if (revisions[static_cast<size_t>(sector)] > 0)
            list += std::to_string(sector) + " " + std::to_string(revisions[static_cast<size_t>(sector)]) + "\n";
    if (!formats::ReplaceFile(out + "/revisions" + std::to_string(map) + ".txt", list)) return 2;
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: quorin-installcheck check INSTALL MAP --world DIR [--world DIR ...] [--varied-from REVISION]\n"
                 "       quorin-installcheck vary DIR OUT MAP SEED COUNT FIRST-REVISION\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "check") {
        std::vector<std::string> worlds;
        int variedFrom = 0;
        for (size_t i = 3; i < args.size(); i += 2) {
            if (i + 1 >= args.size()) return Usage();
            if (args[i] == "--world") worlds.push_back(args[i + 1]);
            else if (args[i] == "--varied-from") variedFrom = std::atoi(args[i + 1].c_str());
            else return Usage();
        }
        return Check(args[1], std::atoi(args[2].c_str()), worlds, variedFrom);
    }
    if (args.size() == 7 && args[0] == "vary")
        return Vary(args[1], args[2], std::atoi(args[3].c_str()), std::atoi(args[4].c_str()), std::atoi(args[5].c_str()),
                    std::atoi(args[6].c_str()));
    return Usage();
}
