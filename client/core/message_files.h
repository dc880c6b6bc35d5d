// Message files: the texts of the server's numbered messages, one file per language.
//
// A message file is an array of fixed records without a header; record n starts at n * 516:
//   0    512 bytes  text, UTF-16 little-endian, at most 256 units, zero-terminated when shorter
//   512    4 bytes  attribute value of the message, little-endian
// The client keeps two files open: the language's own (language name + ".lan") and the English
// one ("English.LAN"), both in the current folder and found without regard to case. A record whose
// text is empty, or which lies beyond the end of the language's file, is read from the English file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace client {

constexpr size_t kMessageRecordBytes = 516;
constexpr size_t kMessageTextBytes = 512;
constexpr size_t kMessageTextUnits = kMessageTextBytes / 2;  // 256
constexpr size_t kMessageAttributeOffset = kMessageTextBytes;
// The server names messages with 16-bit numbers; the editor writes no record beyond them, so a
// stray number cannot grow a file to terabytes of zeros.
constexpr uint32_t kMaxMessageNumber = 0xFFFF;
constexpr const char* kMessageFileExtension = ".lan";
constexpr const char* kFallbackMessageFile = "English.LAN";

struct MessageRecord {
    std::u16string text;     // at most kMessageTextUnits units, no zeros
    uint32_t attribute = 0;
};

// The two open files. A file that did not exist stays closed, and every read then falls back.
struct MessageFiles {
    std::fstream language;
    std::fstream fallback;
};

// Opens "<languageName>.lan" and "English.LAN" from the current folder, each only when it exists,
// for reading and writing (read-only when the file may not be written). Never fails: a missing or
// unopenable file only makes lookups fall back. A language name with a path separator in it opens
// no language file. Files already open are closed first.
void OpenMessageFiles(MessageFiles* files, std::string_view languageName);
void CloseMessageFiles(MessageFiles* files);

// Record `number` of an open file. False (and an empty record) when the file is closed or the
// record starts at or beyond its end; a record cut short by the end of the file reads as zeros past it.
bool ReadMessageRecord(std::fstream& file, uint32_t number, MessageRecord* record);

// The message as the game shows it: the language's record, or the English one when that is empty or
// missing; an empty record with attribute 0 when both fail.
MessageRecord ReadMessage(MessageFiles* files, uint32_t number);

// Writes record `number` of the file at `path` (a Windows-style or native path, found without
// regard to case; created when missing). The text is stored zero-filled when it is shorter than 256
// units, otherwise as its first 255 units and a zero; a file shorter than the record's offset is
// filled with zeros up to it. Returns false for a number above kMaxMessageNumber and when the file
// cannot be opened or written.
bool WriteMessageRecord(const std::string& path, uint32_t number, std::u16string_view text, uint32_t attribute);

// Reads record `number` of the file at `path` for the editor: created when missing, unread parts
// stay zero (so a record beyond the end is an empty text with attribute 0). False when the file
// cannot be opened.
bool LoadMessageRecord(const std::string& path, uint32_t number, MessageRecord* record);

}  // namespace client
