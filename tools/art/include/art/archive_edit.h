// Whole-archive edits on top of QArchive: read every record, add or replace records, write the
// archive anew. QArchive writes whole archives only, so an edit rewrites the file; it goes to a
// new file first and replaces the old one only when it is complete, so a failed edit loses nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct ArchiveRecord {
    std::string key;
    std::vector<uint8_t> data;
};

// Every record in file order. A missing file gives no records (and true when `missingIsEmpty`).
// False when a record cannot be read back by its key: keys that repeat (letter case aside), keys
// too long to locate, or damage; copying such an archive would lose records.
bool ReadArchiveRecords(const std::string& path, std::vector<ArchiveRecord>* records, bool missingIsEmpty,
                        std::string* error);

// False when a key is empty or longer than 23 characters, or the file cannot be written in full.
bool WriteArchive(const std::string& path, const std::vector<ArchiveRecord>& records, std::string* error);

// Each added record replaces the record of the same key (letter case aside) in its place, or is
// appended; the archive is created when it does not exist.
bool AddArchiveRecords(const std::string& path, const std::vector<ArchiveRecord>& added, std::string* error);

constexpr size_t kArchiveKeyMaxLength = 23;

}  // namespace art
