// The per-user store: what the suite's programs kept in the system registry, kept here as a profile
// file whose sections are key paths. Key paths are normalised (one '\' between parts, none at the
// ends) so "Software/Quorin/" and "software\\quorin" name the same section.
#include "platform/user_store.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/user_folders.h"

namespace platform {
namespace {

constexpr const char* kStoreFileName = "user-store.ini";
constexpr const char* kMachineConfigFileName = "quorin.ini";
// The registry's unnamed default value has no key text of its own in a profile file.
constexpr const char* kDefaultValueName = "@";

std::string NonEmptyEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}


std::string StoreFile() { return JoinPath(UserConfigDirectory(), kStoreFileName); }

std::string NormalisedKeyPath(const std::string& keyPath) {
    std::string normal;
    for (char c : keyPath) {
        if (c == '/' || c == '\\') {
            if (!normal.empty() && normal.back() != '\\') normal += '\\';
        } else {
            normal += c;
        }
    }
    while (!normal.empty() && normal.back() == '\\') normal.pop_back();
    return normal;
}

std::string ValueName(const std::string& name) { return name.empty() ? kDefaultValueName : name; }

}  // namespace

std::string UserConfigDirectory() {
    std::string folder = NonEmptyEnvironment("QUORIN_CONFIG_HOME");
    if (folder.empty()) {
        std::string base = UserConfigHome();
        // Without any home folder the settings still need a place that exists.
        if (base.empty()) base = "/tmp/.config";
        folder = JoinPath(base, "quorin");
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    MakeDirectories(folder);
    return folder;
}

std::string MachineConfigPath() { return JoinPath(UserConfigDirectory(), kMachineConfigFileName); }

bool UserStoreGetString(const std::string& keyPath, const std::string& name, std::string* value) {
    std::string file = StoreFile();
    std::string section = NormalisedKeyPath(keyPath);
    std::string key = ValueName(name);
    if (!ProfileHasKey(section.c_str(), key.c_str(), file)) return false;
    std::string text = ProfileGetString(section.c_str(), key.c_str(), std::string(), file);
    if (value != nullptr) *value = text;
    return true;
}

bool UserStoreGetNumber(const std::string& keyPath, const std::string& name, uint32_t* value) {
    std::string text;
    if (!UserStoreGetString(keyPath, name, &text)) return false;
    // Only a number this store wrote counts; text stored under the name is not silently a 0.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    size_t firstDigit = text.find_first_not_of('0');
    std::string digits = firstDigit == std::string::npos ? "0" : text.substr(firstDigit);
    if (digits.size() > 10) return false;  // beyond 32 bits whatever the digits
    unsigned long long number = std::strtoull(digits.c_str(), nullptr, 10);
    if (number > 0xFFFFFFFFull) return false;
    if (value != nullptr) *value = static_cast<uint32_t>(number);
    return true;
}

bool UserStoreSetString(const std::string& keyPath, const std::string& name, const std::string& value) {
    std::string section = NormalisedKeyPath(keyPath);
    if (section.empty()) return false;
    // Quoted, so blanks and quotes at the ends come back exactly as stored.
    std::string quoted = "\"" + value + "\"";
    return ProfileWriteString(section.c_str(), ValueName(name).c_str(), quoted.c_str(), StoreFile());
}

bool UserStoreSetNumber(const std::string& keyPath, const std::string& name, uint32_t value) {
    std::string section = NormalisedKeyPath(keyPath);
    if (section.empty()) return false;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(value));
    return ProfileWriteString(section.c_str(), ValueName(name).c_str(), digits, StoreFile());
}

bool UserStoreDelete(const std::string& keyPath, const std::string& name) {
    std::string section = NormalisedKeyPath(keyPath);
    if (section.empty()) return false;
    std::string file = StoreFile();
    std::string key = ValueName(name);
    if (!ProfileHasKey(section.c_str(), key.c_str(), file)) return false;
    return ProfileWriteString(section.c_str(), key.c_str(), nullptr, file);
}

}  // namespace platform
