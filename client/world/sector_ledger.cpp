/*
 * Keeps a per-map table of sector revisions in a profile file: each map is a section, each sector
 * column a key, and each value a fixed-width row of six-character fields. Row turns whatever value
 * is stored into a row FieldRevision can split by position, and writes "0" for a missing key.
 * Revisions and Revision read through Row. Record changes one field and writes that key back only
 * when the row changed. SetRevisions and Reset build every row of a map and hand them to a single
 * multi-key write.
 */
#include "world/sector_ledger.h"

#include <utility>
#include <vector>

#include "platform/profile.h"

namespace world {
namespace {

// Read back, this pads to "0" plus 191 blanks: field 0 reads as revision 0 and every other field
// as kNoRevision.
constexpr const char* kMissingRow = "0";

// Section(3) is "map3"; Key(7) is "sector_x_7".
std::string Section(int map) { return "map" + std::to_string(map); }
std::string Key(int column) { return "sector_x_" + std::to_string(column); }

// The profile reader trims blanks and one pair of quotes from a value; a row that starts or ends
// with either is written in quotes so it reads back with its fields where they were.
std::string Stored(const std::string& row) {
    const auto plain = [](char c) { return c != ' ' && c != '"' && c != '\t'; };
    // A row whose last field is shorter than six digits ends in a blank and is quoted; an empty
    // row becomes a bare pair of quotes.
    if (!row.empty() && plain(row.front()) && plain(row.back())) return row;
    return '"' + row + '"';
}

}  // namespace

// Although const, this writes the file when the key is missing, so the next read finds "0" stored.
std::string SectorLedger::Row(int map, int column) const {
    const std::string section = Section(map), key = Key(column);
    std::string value;
    if (!platform::ProfileHasKey(section.c_str(), key.c_str(), path_)) {
        platform::ProfileWriteString(section.c_str(), key.c_str(), kMissingRow, path_);
        value = kMissingRow;
    } else {
        value = platform::ProfileGetString(section.c_str(), key.c_str(), std::string(), path_);
    }
    // Bytes below 0x20, tabs and zero bytes among them, become blanks, so a field starting with
    // one reads as no revision.
    for (char& c : value)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    // Longer values are cut and shorter ones padded. A stored "17" becomes "17" plus 190 blanks,
    // and field 0 reads 17.
    value.resize(kLedgerRowLength, ' ');
    return value;
}

// Field n covers characters 6n to 6n+5. It must start with a digit, and the leading run of at most
// six digits is its value, so "123 45" reads 123 and "  42  " reads kNoRevision.
int SectorLedger::FieldRevision(const std::string& row, int field) {
    const size_t at = static_cast<size_t>(field) * kLedgerFieldWidth;
    if (field < 0 || at >= row.size()) return kNoRevision;
    if (row[at] < '0' || row[at] > '9') return kNoRevision;
    int value = 0;
    for (size_t i = at; i < at + kLedgerFieldWidth && i < row.size() && row[i] >= '0' && row[i] <= '9'; ++i)
        value = value * 10 + (row[i] - '0');
    return value;
}

std::array<int, kSectorCount> SectorLedger::Revisions(int map) const {
    // Index column * kSectorsPerSide + field. Each column's row is read once, and any missing key
    // is written on the way.
    std::array<int, kSectorCount> revisions{};
    for (int column = 0; column < kSectorsPerSide; ++column) {
        const std::string row = Row(map, column);
        for (int field = 0; field < kSectorsPerSide; ++field)
            revisions[static_cast<size_t>(column * kSectorsPerSide + field)] = FieldRevision(row, field);
    }
    return revisions;
}

int SectorLedger::Revision(int map, int sector) const {
    if (sector < 0 || sector >= kSectorCount) return kNoRevision;
    // With 32 sectors per side, sector 70 is field 6 of column 2.
    return FieldRevision(Row(map, sector / kSectorsPerSide), sector % kSectorsPerSide);
}

bool SectorLedger::Record(int map, int sector, int revision) const {
    // The upper bound keeps every revision within six digits.
    if (sector < 0 || sector >= kSectorCount || revision < 0 || revision > 999999) return false;
    const int column = sector / kSectorsPerSide;
    const std::string before = Row(map, column);
    std::string row = before;
    std::string digits = std::to_string(revision);
    // Padding to six characters clears an old longer value, so 42 over "123456" gives "42    " and
    // not "423456".
    digits.resize(kLedgerFieldWidth, ' ');
    row.replace(static_cast<size_t>(sector % kSectorsPerSide) * kLedgerFieldWidth, kLedgerFieldWidth, digits);
    // The file is replaced (and synced) on every write: a revision it holds already costs nothing.
    if (row == before) return true;
    return platform::ProfileWriteString(Section(map).c_str(), Key(column).c_str(), Stored(row).c_str(), path_);
}

bool SectorLedger::SetRevisions(int map, const std::array<int, kSectorCount>& revisions) const {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int column = 0; column < kSectorsPerSide; ++column) {
        // Rows start blank, and a revision out of range, such as kNoRevision, leaves its field
        // blank.
        std::string row(kLedgerRowLength, ' ');
        for (int field = 0; field < kSectorsPerSide; ++field) {
            const int revision = revisions[static_cast<size_t>(column * kSectorsPerSide + field)];
            if (revision < 0 || revision > 999999) continue;
            const std::string digits = std::to_string(revision);
            row.replace(static_cast<size_t>(field) * kLedgerFieldWidth, digits.size(), digits);
        }
        rows.emplace_back(Key(column), Stored(row));
    }
    // One write for the whole map: a file replaced row by row and cut short would mix two states.
    return platform::ProfileWriteStrings(Section(map).c_str(), rows, path_);
}

bool SectorLedger::Reset(int map) const {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int column = 0; column < kSectorsPerSide; ++column) rows.emplace_back(Key(column), kMissingRow);
    return platform::ProfileWriteStrings(Section(map).c_str(), rows, path_);
}

}  // namespace world
