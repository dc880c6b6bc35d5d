// lslQueryString: the texts come from "language/<name>.txt", looked for in the current folder (the
// game directory the client runs in) and then beside the program. The chosen language is
// [Drivers] Language of "quorin.ini" in the current folder; whatever its file lacks comes from the
// English file. Both files are read once and read again only when the language, the folder or a
// file changes, so a translator can edit a file while the client runs.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>

#include "language/language.h"
#include "platform/exports.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "text_file.h"

namespace language {
namespace {

constexpr const char* kConfigFile = "quorin.ini";
constexpr const char* kConfigSection = "Drivers";
constexpr const char* kConfigKey = "Language";
constexpr const char* kEnglish = "english";
constexpr const char* kTextFolder = "language";
constexpr const char* kTextExtension = ".txt";
// Longer names are no language a player chose; they are treated as a missing setting.
constexpr size_t kMaxLanguageNameBytes = 64;

// Identifies the contents of a file cheaply, so an unchanged file is not parsed again.
struct FileStamp {
    std::string path;  // empty when no file was found
    uintmax_t size = 0;
    std::filesystem::file_time_type written{};
    bool operator==(const FileStamp& other) const = default;
};

struct LoadedLanguage {
    FileStamp stamp;
    TextTable table;
};

struct Cache {
    std::mutex mutex;
    std::optional<LoadedLanguage> chosen;
    std::optional<LoadedLanguage> english;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// The configured name, or English when it is missing or could name a file outside the text folder.
std::string CurrentLanguageName() {
    std::string name = platform::ProfileGetString(kConfigSection, kConfigKey, std::string(kEnglish),
                                                  platform::NativePath(kConfigFile));
    bool usable = !name.empty() && name.size() <= kMaxLanguageNameBytes &&
                  name.find_first_of("/\\") == std::string::npos && name.front() != '.';
    return usable ? name : std::string(kEnglish);
}

FileStamp FindTextFile(const std::string& languageName) {
    std::string relative = std::string(kTextFolder) + "/" + languageName + kTextExtension;
    FileStamp stamp;
    for (const std::string& candidate :
         {platform::NativePath(relative), platform::NativePathIn(platform::ProgramDirectory(), relative)}) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(candidate, error)) continue;
        stamp.path = candidate;
        stamp.size = std::filesystem::file_size(candidate, error);
        stamp.written = std::filesystem::last_write_time(candidate, error);
        break;
    }
    return stamp;
}

void Refresh(std::optional<LoadedLanguage>& loaded, const std::string& languageName) {
    FileStamp stamp = FindTextFile(languageName);
    if (loaded && loaded->stamp == stamp) return;
    loaded.emplace();
    loaded->stamp = stamp;
    if (stamp.path.empty()) return;
    std::ifstream file(stamp.path, std::ios::binary);
    std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    loaded->table = ParseTextFile(contents, languageName, stamp.path);
}

const std::string* Lookup(const std::optional<LoadedLanguage>& loaded, int32_t number) {
    if (!loaded) return nullptr;
    auto found = loaded->table.texts.find(number);
    return found == loaded->table.texts.end() ? nullptr : &found->second;
}

}  // namespace
}  // namespace language

extern "C" void lslQueryString(int32_t number, char* buffer) {
    using namespace language;
    if (buffer == nullptr) return;
    buffer[0] = '\0';
    // Nothing may escape into the C caller; a failure leaves the empty text.
    try {
        Cache& cache = TheCache();
        std::lock_guard<std::mutex> hold(cache.mutex);
        std::string name = CurrentLanguageName();
        Refresh(cache.english, kEnglish);
        const std::string* text = nullptr;
        if (!EqualsNoCase(name, kEnglish)) {
            Refresh(cache.chosen, name);
            text = Lookup(cache.chosen, number);
        }
        if (text == nullptr) text = Lookup(cache.english, number);
        if (text == nullptr) return;
        size_t length = std::min(text->size(), kMaxTextBytes);
        std::memcpy(buffer, text->data(), length);
        buffer[length] = '\0';
    } catch (...) {
        buffer[0] = '\0';
    }
}

QUORIN_EXPORT_TABLE({"lslQueryString", reinterpret_cast<void*>(&lslQueryString)})
