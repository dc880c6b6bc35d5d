#include "message_files.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "formats/byte_fields.h"
#include "formats/whole_file.h"
#include "platform/paths.h"

namespace client {
namespace {

using RecordBytes = std::array<unsigned char, kMessageRecordBytes>;

std::streamoff RecordOffset(uint32_t number) {
    return static_cast<std::streamoff>(uint64_t{number} * kMessageRecordBytes);
}

MessageRecord DecodeRecord(const RecordBytes& bytes) {
    MessageRecord record;
    for (size_t unit = 0; unit < kMessageTextUnits; ++unit) {
        char16_t c = static_cast<char16_t>(formats::LoadU16(&bytes[unit * 2]));
        if (c == 0) break;
        record.text.push_back(c);
    }
    record.attribute = formats::LoadU32(&bytes[kMessageAttributeOffset]);
    return record;
}

RecordBytes EncodeRecord(std::u16string_view text, uint32_t attribute) {
    RecordBytes bytes{};
    // A full 256-unit text would leave no room for the terminator readers rely on.
    size_t units = std::min(text.size(), kMessageTextUnits - 1);
    for (size_t unit = 0; unit < units; ++unit) formats::StoreU16(&bytes[unit * 2], static_cast<uint16_t>(text[unit]));
    formats::StoreU32(&bytes[kMessageAttributeOffset], attribute);
    return bytes;
}

std::streamoff FileSize(std::fstream& file) {
    file.clear();
    file.seekg(0, std::ios::end);
    std::streamoff size = file.tellg();
    return size < 0 ? 0 : size;
}

// Reads the record into `bytes` (zeros where the file ends first). False when it starts at or beyond
// the end.
bool ReadRecordBytes(std::fstream& file, uint32_t number, RecordBytes* bytes) {
    bytes->fill(0);
    if (!file.is_open()) return false;
    std::streamoff offset = RecordOffset(number);
    std::streamoff size = FileSize(file);
    if (offset >= size) return false;
    std::streamsize available = static_cast<std::streamsize>(
        std::min<std::streamoff>(size - offset, static_cast<std::streamoff>(kMessageRecordBytes)));
    file.clear();
    file.seekg(offset);
    file.read(reinterpret_cast<char*>(bytes->data()), available);
    std::streamsize got = file.gcount();
    std::fill(bytes->begin() + got, bytes->end(), 0);
    file.clear();
    return got > 0;
}

// Opens an existing file for reading and writing, or for reading alone when writing is not allowed.
void OpenExisting(std::fstream& file, const std::string& path) {
    if (!platform::FileExists(path)) return;
    file.open(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file.is_open()) file.open(path, std::ios::in | std::ios::binary);
}

// Opens for reading and writing, creating the file first when it is missing.
bool OpenOrCreate(std::fstream& file, const std::string& path) {
    file.open(path, std::ios::in | std::ios::out | std::ios::binary);
    if (file.is_open()) return true;
    if (!platform::FileExists(path)) {
        std::ofstream create(path, std::ios::out | std::ios::binary);
        if (!create.is_open()) return false;
    }
    file.open(path, std::ios::in | std::ios::out | std::ios::binary);
    return file.is_open();
}

// Writes the record in place, filling a file shorter than the record's offset with zeros first.
bool PutRecord(std::fstream& file, uint32_t number, const RecordBytes& bytes) {
    std::streamoff offset = RecordOffset(number);
    std::streamoff size = FileSize(file);
    if (size < offset) {
        // Fill the gap explicitly rather than rely on how the system treats a write past the end.
        static const std::array<char, 4096> kZeros{};
        file.clear();
        file.seekp(size);
        for (std::streamoff left = offset - size; left > 0 && file;) {
            std::streamsize step = static_cast<std::streamsize>(std::min<std::streamoff>(left, kZeros.size()));
            file.write(kZeros.data(), step);
            left -= step;
        }
    }
    file.seekp(offset);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.flush();
    return static_cast<bool>(file);
}

// A record is written in place, so that the game's open files see it at once. Before that it is
// kept whole beside the file (the record's number and bytes, replaced in one step), and that copy
// goes once the record is in place. A program killed during the in-place write leaves the copy, and
// the next open of the file puts the record in again: no half-written record survives.
constexpr size_t kPendingBytes = 4 + kMessageRecordBytes;
std::string PendingPathOf(const std::string& nativePath) { return nativePath + ".pending"; }

void FinishPendingRecord(const std::string& nativePath) {
    const std::string pending = PendingPathOf(nativePath);
    formats::RemoveLeftTemporaries(pending);
    if (!platform::FileExists(pending)) return;
    const auto kept = formats::ReadWholeFile(pending);
    // A copy that is not one whole record (a damaged disk) cannot be put in; it is dropped.
    if (kept && kept->size() == kPendingBytes && formats::LoadU32(kept->data()) <= kMaxMessageNumber) {
        RecordBytes bytes;
        std::copy(kept->begin() + 4, kept->end(), bytes.begin());
        std::fstream file;
        // A file that cannot be written now keeps the copy for a later open.
        if (!OpenOrCreate(file, nativePath) || !PutRecord(file, formats::LoadU32(kept->data()), bytes)) return;
    }
    std::remove(pending.c_str());
}

}  // namespace

void OpenMessageFiles(MessageFiles* files, std::string_view languageName) {
    CloseMessageFiles(files);
    if (!languageName.empty() && languageName.find_first_of("/\\") == std::string_view::npos) {
        const std::string path = platform::NativePath(std::string(languageName) + kMessageFileExtension);
        FinishPendingRecord(path);
        OpenExisting(files->language, path);
    }
    const std::string fallback = platform::NativePath(kFallbackMessageFile);
    FinishPendingRecord(fallback);
    OpenExisting(files->fallback, fallback);
}

void CloseMessageFiles(MessageFiles* files) {
    if (files->language.is_open()) files->language.close();
    if (files->fallback.is_open()) files->fallback.close();
    files->language.clear();
    files->fallback.clear();
}

bool ReadMessageRecord(std::fstream& file, uint32_t number, MessageRecord* record) {
    RecordBytes bytes;
    bool present = ReadRecordBytes(file, number, &bytes);
    *record = present ? DecodeRecord(bytes) : MessageRecord{};
    return present;
}

MessageRecord ReadMessage(MessageFiles* files, uint32_t number) {
    MessageRecord record;
    if (ReadMessageRecord(files->language, number, &record) && !record.text.empty()) return record;
    if (ReadMessageRecord(files->fallback, number, &record)) return record;
    return MessageRecord{};
}

bool WriteMessageRecord(const std::string& path, uint32_t number, std::u16string_view text, uint32_t attribute) {
    if (number > kMaxMessageNumber) return false;
    const std::string nativePath = platform::NativePath(path);
    // An earlier write that was cut off goes in first, so that it cannot later cover this one.
    FinishPendingRecord(nativePath);
    const RecordBytes bytes = EncodeRecord(text, attribute);
    uint8_t numberBytes[4];
    formats::StoreU32(numberBytes, number);
    // Where no copy can be kept beside the file (a folder that takes no new files), the record is
    // still written in place, as the editor's user asked.
    const bool kept = formats::ReplaceFile(PendingPathOf(nativePath), {{numberBytes, sizeof numberBytes}, {bytes.data(), bytes.size()}});
    std::fstream file;
    const bool written = OpenOrCreate(file, nativePath) && PutRecord(file, number, bytes);
    if (kept) std::remove(PendingPathOf(nativePath).c_str());  // done, or failed and reported as failed
    return written;
}

bool LoadMessageRecord(const std::string& path, uint32_t number, MessageRecord* record) {
    *record = MessageRecord{};
    const std::string nativePath = platform::NativePath(path);
    FinishPendingRecord(nativePath);
    std::fstream file;
    if (!OpenOrCreate(file, nativePath)) return false;
    ReadMessageRecord(file, number, record);
    return true;
}

}  // namespace client
