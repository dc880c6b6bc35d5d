// Profile files on disk. Every call reads the file afresh (they are small, and other programs of the
// suite write the same file), and every change replaces the whole file through a temporary file in
// the same folder, so a crash or a full disk leaves either the old or the new file, never half.
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/whole_file.h"
#include "profile_text.h"

namespace platform {
namespace {

// A missing file reads as empty. False when the file exists but cannot be read: a write must then
// fail rather than replace the file with only the one key it sets.
bool ReadWholeFile(const std::string& file, std::string* text) {
    // Cleared first so that a missing file comes back as success with an empty text, which the
    // writers then treat as a file with no sections yet.
    text->clear();
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // Only ENOENT counts as success; any other open error, such as a permission failure, returns
    // false and stops the writers.
    if (fd < 0) return errno == ENOENT;
    char buffer[16384];
    bool ok = true;
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried instead of being taken as end of file or as an
        // error.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) ok = false;
        // Zero means end of file and leaves ok true; a negative count has already set ok to false,
        // and both end the loop.
        if (count <= 0) break;
        text->append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return ok;
}

// The readers use this form and drop the success flag, so a file that exists but cannot be read
// yields an empty text and every lookup falls back to its default.
std::string ReadWholeFile(const std::string& file) {
    std::string text;
    ReadWholeFile(file, &text);
    return text;
}

// Maps a null C string to an empty view, so section, key or default may be null without building a
// view from a null pointer.
std::string_view Text(const char* text) { return text == nullptr ? std::string_view() : std::string_view(text); }

}  // namespace

int32_t ParseProfileInt(const char* text) { return profile_text::ParseInt(Text(text)); }

int32_t ProfileGetInt(const char* section, const char* key, int32_t defaultValue, const std::string& file) {
    std::string text = ReadWholeFile(file);
    std::optional<std::string_view> value = profile_text::FindValue(text, Text(section), Text(key));
    // A key that is present but empty or not numeric still parses, to 0, instead of giving the
    // default.
    return value ? profile_text::ParseInt(*value) : defaultValue;
}

size_t ProfileGetString(const char* section, const char* key, const char* defaultValue, char* buffer, size_t size,
                        const std::string& file) {
    // With no room even for the terminator nothing is written and 0 is returned.
    if (buffer == nullptr || size == 0) return 0;
    std::string text = ReadWholeFile(file);
    std::optional<std::string_view> value = profile_text::FindValue(text, Text(section), Text(key));
    std::string_view result = value ? *value : Text(defaultValue);
    // At most size - 1 bytes are copied so the terminator always fits; e.g. size 4 and value
    // "hello" copy "hel" and return 3.
    size_t count = result.size() < size - 1 ? result.size() : size - 1;
    if (count > 0) std::memcpy(buffer, result.data(), count);
    buffer[count] = '\0';
    return count;
}

std::string ProfileGetString(const char* section, const char* key, const std::string& defaultValue,
                             const std::string& file) {
    std::string text = ReadWholeFile(file);
    std::optional<std::string_view> value = profile_text::FindValue(text, Text(section), Text(key));
    return value ? std::string(*value) : defaultValue;
}

bool ProfileHasKey(const char* section, const char* key, const std::string& file) {
    std::string text = ReadWholeFile(file);
    return profile_text::FindValue(text, Text(section), Text(key)).has_value();
}

bool ProfileWriteString(const char* section, const char* key, const char* value, const std::string& file) {
    // A null value becomes nullopt, which SetValue takes as removal of the key, so passing null
    // deletes the entry rather than writing an empty value.
    std::optional<std::string_view> newValue;
    if (value != nullptr) newValue = std::string_view(value);
    if (section == nullptr || key == nullptr || file.empty()) return false;
    // Rejecting these pairs keeps a value from splitting into several lines or keys when the file
    // is read back.
    if (!profile_text::IsStorable(section, key, newValue)) return false;
    std::string text;
    // A file that exists but cannot be read stops the write, so it is never replaced by a file
    // holding only this one key.
    if (!ReadWholeFile(file, &text)) return false;
    bool changed = false;
    std::string updated = profile_text::SetValue(text, section, key, newValue, &changed);
    // An unchanged text reports success without touching the disk; otherwise the result is
    // whatever ReplaceFile returns.
    return !changed || formats::ReplaceFile(file, updated);
}

bool ProfileWriteStrings(const char* section, const std::vector<std::pair<std::string, std::string>>& values,
                         const std::string& file) {
    if (section == nullptr || file.empty()) return false;
    // Every pair is checked before any is applied, so one bad pair leaves the file as it was.
    for (const auto& [key, value] : values)
        if (!profile_text::IsStorable(section, key.c_str(), std::string_view(value))) return false;
    std::string text;
    if (!ReadWholeFile(file, &text)) return false;
    bool changed = false;
    // Each SetValue works on the previous result, so a key given twice ends with its last value,
    // and the file is written at most once.
    for (const auto& [key, value] : values) {
        bool this_changed = false;
        text = profile_text::SetValue(text, section, key.c_str(), std::string_view(value), &this_changed);
        changed = changed || this_changed;
    }
    return !changed || formats::ReplaceFile(file, text);
}

bool ProfileWriteInt(const char* section, const char* key, int32_t value, const std::string& file) {
    char digits[16];
    // Sixteen bytes hold the longest int32 text, "-2147483648", with its terminator.
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
    return ProfileWriteString(section, key, digits, file);
}

bool ProfileDeleteSection(const char* section, const std::string& file) {
    if (section == nullptr || file.empty()) return false;
    std::string text;
    if (!ReadWholeFile(file, &text)) return false;
    bool changed = false;
    // Every section of that name goes, not only the first.
    std::string updated = profile_text::RemoveSection(text, section, &changed);
    return !changed || formats::ReplaceFile(file, updated);
}

std::vector<std::string> ProfileSectionNames(const std::string& file) {
    // Reads the file afresh on each call, like every other reader here.
    return profile_text::SectionNames(ReadWholeFile(file));
}

std::vector<std::string> ProfileSectionKeys(const char* section, const std::string& file) {
    return profile_text::SectionKeys(ReadWholeFile(file), Text(section));
}

}  // namespace platform
