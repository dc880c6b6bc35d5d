// Reading whole archives and writing them anew through QArchive.
#include "art/archive_edit.h"

#include <cstring>
#include <filesystem>
#include <random>
#include <unordered_set>

#include "formats/whole_file.h"
#include "storage/archive.h"

namespace art {
namespace {

namespace fs = std::filesystem;

// Reads every record of an archive into memory and writes whole archives anew, so
// AddArchiveRecords edits an archive by reading it, merging the new records in and rewriting it.
// ReadArchiveRecords reads from a temporary copy and refuses an archive whose keys are empty or
// collide when case is ignored. WriteArchive checks keys and sizes, predicts the exact file length
// from these size constants, and treats the write as good only when the written file has that
// length.
constexpr uint64_t kArchiveHeaderSize = 16;  // an archive without records is exactly this long
// Each record costs one index entry plus one record header on top of its data bytes.
constexpr uint64_t kIndexEntrySize = 8;
constexpr uint64_t kRecordHeaderSize = 32;

std::string LowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

// Builds the name from the stem and two random_device values, such as
// "quorin-art-archive.<n><m>.partial", in the given folder. It does not check whether that name is
// already taken.
std::string UniqueSibling(const fs::path& folder, const std::string& stem) {
    std::random_device entropy;
    return (folder / (stem + "." + std::to_string(entropy()) + std::to_string(entropy()) + ".partial")).string();
}

// QArchive keeps readers open by path and hands the cached one out again, so an archive this
// process has rewritten would be read as it was before. Reading a private copy under a name never
// used before always sees the file as it is now.
struct PrivateCopy {
    std::string path;
    // Removes the copy when the scope ends, unless path was cleared because no copy was made.
    ~PrivateCopy() {
        std::error_code ignored;
        if (!path.empty()) fs::remove(path, ignored);
    }
};

}  // namespace

bool ReadArchiveRecords(const std::string& path, std::vector<ArchiveRecord>* records, bool missingIsEmpty,
                        std::string* error) {
    records->clear();
    std::error_code failure;
    // With missingIsEmpty, a missing archive reads as zero records, which lets AddArchiveRecords
    // create a new archive.
    if (!fs::exists(path, failure)) {
        if (missingIsEmpty) return true;
        *error = "cannot find the archive " + path;
        return false;
    }
    const uintmax_t fileSize = fs::file_size(path, failure);
    if (failure) {
        *error = "cannot read " + path;
        return false;
    }
    PrivateCopy copy{UniqueSibling(fs::temp_directory_path(), "quorin-art-archive")};
    if (!fs::copy_file(path, copy.path, failure)) {
        // Cleared so that the destructor removes nothing.
        copy.path.clear();
        *error = "cannot read " + path + " (" + failure.message() + ")";
        return false;
    }
    void* reader = QAOpenRead(copy.path.c_str());
    const uint32_t count = QAGetReadKeyCount(reader);
    bool ok = true;
    // Zero keys is believed only when the file is exactly the size of an empty archive; any other
    // size with no keys means the reader could not make sense of the file.
    if (count == 0 && fileSize != kArchiveHeaderSize) {
        *error = path + " is not an archive this tool can read";
        ok = false;
    }
    std::unordered_set<std::string> seen;
    for (uint32_t i = 0; ok && i < count; ++i) {
        // The buffer is one byte longer than the longest key and starts zeroed, so the name is
        // always terminated.
        char name[kArchiveKeyMaxLength + 1] = {};
        QAGetReadKeyName(reader, i, name);
        const std::string key = name;
        // Keys are compared in lower case, the same way AddArchiveRecords matches them, so "Hero"
        // and "hero" would be ambiguous and fail the whole read.
        if (key.empty() || !seen.insert(LowerCase(key)).second) {
            *error = path + ": record " + std::to_string(i) + " (\"" + key +
                     "\") cannot be told apart from another record by its key; the archive is left as it is";
            ok = false;
            break;
        }
        const ArchiveLocation found = QALocate(reader, name);
        if (found.data == nullptr) {
            *error = path + ": record " + std::to_string(i) + " (\"" + key + "\") cannot be read back";
            ok = false;
            break;
        }
        // The data is copied out of the reader before QACloseRead.
        records->push_back({key, std::vector<uint8_t>(found.data, found.data + found.dataSize)});
    }
    QACloseRead(reader);
    // On any failure the caller gets no partial list.
    if (!ok) records->clear();
    return ok;
}

bool WriteArchive(const std::string& path, const std::vector<ArchiveRecord>& records, std::string* error) {
    uint64_t expected = kArchiveHeaderSize;
    for (const ArchiveRecord& record : records) {
        if (record.key.empty() || record.key.size() > kArchiveKeyMaxLength ||
            record.key.find('\0') != std::string::npos) {
            *error = "an archive key has 1 to " + std::to_string(kArchiveKeyMaxLength) + " characters (\"" +
                     record.key + "\")";
            return false;
        }
        if (record.data.size() > UINT32_MAX) {
            *error = "record \"" + record.key + "\" is larger than an archive record can be";
            return false;
        }
        // For example, records of 100 and 0 bytes give 16 + (8 + 32 + 100) + (8 + 32 + 0) = 196
        // bytes.
        expected += kIndexEntrySize + kRecordHeaderSize + record.data.size();
    }
    // Checked before anything is written, so input that is too large never reaches the file.
    if (expected > UINT32_MAX) {
        *error = "the records do not fit an archive's 32-bit offsets";
        return false;
    }
    // The archive writer reports no errors; a full disk shows as a file shorter than its records.
    bool opened = true;
    // The lambda reports success only when the writer opened and the file's length equals the
    // predicted one; opened tells the two kinds of failure apart for the message below.
    const bool replaced = formats::ReplaceFileWith(path, [&](const std::string& temporary) {
        void* writer = QAOpenWrite(temporary.c_str());
        if (writer == QA_INVALID_HANDLE) {
            opened = false;
            return false;
        }
        for (const ArchiveRecord& record : records)
            QAArchive(record.key.c_str(), static_cast<uint32_t>(record.data.size()), record.data.data());
        QACloseWrite(writer);
        std::error_code failure;
        const uintmax_t written = fs::file_size(temporary, failure);
        return !failure && written == expected;
    });
    if (!replaced) {
        const fs::path target(path);
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
        *error = opened ? "cannot write " + path + " in full" : "cannot create a file in " + folder.string();
        return false;
    }
    return true;
}

bool AddArchiveRecords(const std::string& path, const std::vector<ArchiveRecord>& added, std::string* error) {
    std::vector<ArchiveRecord> records;
    if (!ReadArchiveRecords(path, &records, true, error)) return false;
    for (const ArchiveRecord& record : added) {
        // A key already present in any case is overwritten in place, so the record keeps its
        // position and takes the new key's spelling; new keys are appended in the order given. If
        // added holds the same key twice, the later record replaces the earlier one.
        const std::string key = LowerCase(record.key);
        bool replaced = false;
        for (ArchiveRecord& existing : records) {
            if (LowerCase(existing.key) == key) {
                existing = record;
                replaced = true;
                break;
            }
        }
        if (!replaced) records.push_back(record);
    }
    return WriteArchive(path, records, error);
}

}  // namespace art
