// mapdata.csm: which revision of each sector of each map the installation holds. One profile
// section per map ("map%d"), one key per sector column ("sector_x_%d"), each value 32 fields of
// six characters, one per sector row: the revision left-aligned, or blanks when none is known.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "world/map_store.h"

namespace world {

inline constexpr const char* kLedgerFileName = "mapdata.csm";
inline constexpr size_t kLedgerFieldWidth = 6;
inline constexpr size_t kLedgerRowLength = kSectorsPerSide * kLedgerFieldWidth;  // 192
inline constexpr int kNoRevision = -1;

class SectorLedger {
public:
    explicit SectorLedger(std::string nativePath = {}) : path_(std::move(nativePath)) {}
    void SetPath(std::string nativePath) { path_ = std::move(nativePath); }
    const std::string& Path() const { return path_; }

    // The row of sector column `column` (0-31), always 192 characters: a short value is padded
    // with blanks and control characters (zero bytes among them) read as blanks. A missing key
    // reads as "0" and is written back.
    std::string Row(int map, int column) const;
    // The revision of each of the map's sectors, kNoRevision where none is known.
    std::array<int, kSectorCount> Revisions(int map) const;
    int Revision(int map, int sector) const;
    // Writes one sector's revision, every other field kept; false when the file was not written.
    bool Record(int map, int sector, int revision) const;
    // Every row of the map back to "0" (a fresh map file): false when the file was not written.
    bool Reset(int map) const;
    // Every sector's revision at once (kNoRevision for none), as an installer writes them.
    bool SetRevisions(int map, const std::array<int, kSectorCount>& revisions) const;

    // One field of a row: kNoRevision for a blank, cut-off or non-numeric field.
    static int FieldRevision(const std::string& row, int field);

private:
    std::string path_;
};

}  // namespace world
