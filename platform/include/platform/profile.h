// Sectioned key=value configuration files ("profile files"), read and written with the behaviour
// the suite's programs and drivers expect:
// - sections and keys match without regard to case;
// - values are trimmed of blanks; one pair of surrounding double quotes is removed;
// - numbers are read like the classic integer reader: leading blanks, an optional '-', then decimal
//   digits (or "0x" and hexadecimal digits) up to the first other character; no digits gives 0;
// - a write changes only its own line (or appends the key to its section, or the section to the
//   file) and keeps comments, order and every other key; the file is replaced atomically, so a crash
//   never leaves half a file;
// - a missing file reads as empty and is created by the first write; a file that exists but cannot
//   be read is never overwritten;
// - of duplicate keys (also across repeated sections of one name) the first is the one read and
//   the one written; a missing key goes after the last non-blank line of its section, a missing
//   section at the end of the file after a blank line; new lines copy the file's CR LF or LF;
// - writing the value a key already has leaves the file untouched;
// - writes that would change the file's structure are refused (false): a line break in any part,
//   ']' in the section, '=' in the key, an empty key, or a key starting with '[', ';' or '#'.
// `file` is a native path; callers with Windows-style names pass them through NativePath first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The number stored under [section] key, or `defaultValue` when the key is absent.
int32_t ProfileGetInt(const char* section, const char* key, int32_t defaultValue, const std::string& file);

// Copies the value (or `defaultValue` when the key is absent) into `buffer`, truncated to size - 1
// characters and zero-terminated. Returns the number of characters copied.
size_t ProfileGetString(const char* section, const char* key, const char* defaultValue, char* buffer,
                        size_t size, const std::string& file);

// The value, or `defaultValue` when the key is absent.
std::string ProfileGetString(const char* section, const char* key, const std::string& defaultValue,
                             const std::string& file);

// True when the key exists in the section.
bool ProfileHasKey(const char* section, const char* key, const std::string& file);

// Writes the value; `value` nullptr removes the key. Returns false when the file cannot be written.
bool ProfileWriteString(const char* section, const char* key, const char* value, const std::string& file);

// Writes several keys of one section in a single replacement of the file, so a crash leaves either
// all of them or none. False (and nothing written) when any of them could not be stored.
bool ProfileWriteStrings(const char* section, const std::vector<std::pair<std::string, std::string>>& values,
                         const std::string& file);

// Writes the number as decimal text.
bool ProfileWriteInt(const char* section, const char* key, int32_t value, const std::string& file);

// Removes a whole section.
bool ProfileDeleteSection(const char* section, const std::string& file);

// Section names in file order; keys of one section in file order (first spelling kept).
std::vector<std::string> ProfileSectionNames(const std::string& file);
std::vector<std::string> ProfileSectionKeys(const char* section, const std::string& file);

// The parsing rule of ProfileGetInt, for callers that hold a value already.
int32_t ParseProfileInt(const char* text);

}  // namespace platform
