// Loading a sprite's frames from a folder of PNG files.
#include "art/frame_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>

#include "formats/png.h"
#include "formats/whole_file.h"

namespace art {
namespace {

namespace fs = std::filesystem;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool HasPngExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return extension == ".png";
}

// strtoll runs with base 0, so "0x10" (16) and "010" (8, octal) are accepted as well as plain
// decimal. The whole word must be consumed and the value must lie in [low, high].
bool ParseInteger(const std::string& word, int64_t low, int64_t high, int64_t* value) {
    // An empty word has to be refused here, because strtoll would leave end at the start, which is
    // also the string's end, and the end check would pass.
    if (word.empty()) return false;
    // errno is reset so that an ERANGE seen below comes from this call.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(word.c_str(), &end, 0);
    if (errno != 0 || end != word.c_str() + word.size() || parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
}

}  // namespace

// Compares digit runs as numbers, so "f2" sorts before "f10", and compares every other character
// as an unsigned byte.
bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Compare the digit runs by value: skip leading zeros, then the longer run is larger.
            size_t iEnd = i, jEnd = j;
            while (iEnd < a.size() && IsDigit(a[iEnd])) ++iEnd;
            while (jEnd < b.size() && IsDigit(b[jEnd])) ++jEnd;
            // Leading zeros are skipped but at least one digit is kept, so "000" compares as "0".
            size_t iStart = i, jStart = j;
            while (iStart + 1 < iEnd && a[iStart] == '0') ++iStart;
            while (jStart + 1 < jEnd && b[jStart] == '0') ++jStart;
            const std::string_view da(a.data() + iStart, iEnd - iStart), db(b.data() + jStart, jEnd - jStart);
            // For example, "12" against "9": the lengths are 2 and 1, so 9 is the smaller number.
            if (da.size() != db.size()) return da.size() < db.size();
            if (da != db) return da < db;
            i = iEnd;
            j = jEnd;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // When one name runs out first, the one with less left over is smaller.
    if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
    return a < b;  // "f01" and "f1" still get one fixed order
}

bool ParseFrameValues(const std::string& text, std::vector<FrameValues>* values, std::string* error) {
    values->clear();
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Accepts CRLF line endings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // Blank lines and '#' lines are skipped, but they still count toward the line numbers used
        // in messages.
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) fields.push_back(word);
        // Each line holds kAnimFrameValueCount 32-bit values followed by kAnimFrameShortCount
        // 16-bit values, separated by whitespace.
        const size_t wanted = kAnimFrameValueCount + kAnimFrameShortCount;
        if (fields.size() != wanted) {
            *error = "line " + std::to_string(lineNumber) + " has " + std::to_string(fields.size()) +
                     " values; a frame has " + std::to_string(wanted);
            return false;
        }
        FrameValues frame;
        for (size_t k = 0; k < wanted; ++k) {
            // The range is chosen per field, so the cast below never truncates.
            const bool isShort = k >= kAnimFrameValueCount;
            const int64_t low = isShort ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int32_t>::min();
            const int64_t high = isShort ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
            int64_t value = 0;
            if (!ParseInteger(fields[k], low, high, &value)) {
                *error = "line " + std::to_string(lineNumber) + ": \"" + fields[k] + "\" is not a " +
                         (isShort ? "16" : "32") + "-bit integer";
                return false;
            }
            if (isShort)
                frame.shorts[k - kAnimFrameValueCount] = static_cast<int16_t>(value);
            else
                frame.values[k] = static_cast<int32_t>(value);
        }
        values->push_back(frame);
    }
    return true;
}

bool LoadFrameFolder(const std::string& folder, FrameFolder* frames, std::string* error) {
    std::error_code failure;
    if (!fs::is_directory(folder, failure)) {
        *error = "cannot find the frame folder " + folder;
        return false;
    }
    FrameFolder result;
    // Only regular files with a .png extension in any case are taken, and the listing stops at the
    // first error.
    for (fs::directory_iterator entry(folder, failure), end; !failure && entry != end; entry.increment(failure))
        if (entry->is_regular_file() && HasPngExtension(entry->path())) result.pngPaths.push_back(entry->path().string());
    if (failure) {
        *error = "cannot list " + folder + " (" + failure.message() + ")";
        return false;
    }
    if (result.pngPaths.empty()) {
        *error = folder + " holds no .png frames";
        return false;
    }
    // The sort uses file names only, not full paths.
    std::sort(result.pngPaths.begin(), result.pngPaths.end(), [](const std::string& a, const std::string& b) {
        return NaturalLess(fs::path(a).filename().string(), fs::path(b).filename().string());
    });
    for (const std::string& path : result.pngPaths) {
        RgbaImage rgba;
        if (!formats::ReadPng(path, &rgba, error)) return false;
        // The first frame sets the sprite's size.
        if (result.sprite.frames.empty()) {
            result.sprite.width = rgba.width;
            result.sprite.height = rgba.height;
        } else if (rgba.width != result.sprite.width || rgba.height != result.sprite.height) {
            *error = path + " is " + std::to_string(rgba.width) + " x " + std::to_string(rgba.height) + ", the first frame " +
                     std::to_string(result.sprite.width) + " x " + std::to_string(result.sprite.height) +
                     ": all frames need one size";
            return false;
        }
        result.sprite.frames.push_back(ToPixels(rgba));
    }
    const std::string valuesPath = (fs::path(folder) / kFrameValuesFileName).string();
    // If exists fails, the values file is treated as absent.
    if (fs::exists(valuesPath, failure)) {
        const std::optional<std::vector<uint8_t>> text = formats::ReadWholeFile(valuesPath);
        if (!text) {
            *error = "cannot read " + valuesPath;
            return false;
        }
        if (!ParseFrameValues(std::string(text->begin(), text->end()), &result.frameValues, error)) {
            *error = valuesPath + ": " + *error;
            return false;
        }
        // The number of value lines must equal the number of frames exactly.
        if (result.frameValues.size() != result.sprite.frames.size()) {
            *error = valuesPath + " has values for " + std::to_string(result.frameValues.size()) + " frames, the folder " +
                     std::to_string(result.sprite.frames.size()) + " frames";
            return false;
        }
        result.hasFrameValues = true;
    }
    *frames = std::move(result);
    return true;
}

}  // namespace art
