/*
 * Reads and writes numbers and text in sectioned settings files in the program directory through
 * the platform profile functions. A read whose result equals the default writes that default back,
 * so each key read once appears in the file afterwards. The Config forms fix the file to
 * kConfigFileName, and the machine form writes to platform::MachineConfigPath instead.
 */
#include "core/config_file.h"

#include "core/client_state.h"
#include "platform/profile.h"
#include "platform/user_store.h"

namespace client {
namespace {

// The path is built at every call: the program directory is only known once the start-up ran.
std::string PathOf(const char* fileName) { return ProgramFilePath(fileName); }

}  // namespace

// The write-back also happens when the file already holds the default, which just rewrites the
// same value.
int32_t ReadFileNumber(const char* fileName, const char* section, const char* key, int32_t defaultValue) {
    std::string path = PathOf(fileName);
    int32_t value = platform::ProfileGetInt(section, key, defaultValue, path);
    if (value == defaultValue) platform::ProfileWriteInt(section, key, defaultValue, path);
    return value;
}

std::string ReadFileText(const char* fileName, const char* section, const char* key, const char* defaultValue) {
    std::string path = PathOf(fileName);
    // Room for kConfigTextMaxLength characters and a terminating zero, which std::string(buffer)
    // relies on.
    char buffer[kConfigTextMaxLength + 1];
    platform::ProfileGetString(section, key, defaultValue, buffer, sizeof buffer, path);
    std::string value(buffer);
    if (value == defaultValue) platform::ProfileWriteString(section, key, defaultValue, path);
    return value;
}

void WriteFileNumber(const char* fileName, const char* section, const char* key, int32_t value) {
    platform::ProfileWriteInt(section, key, value, PathOf(fileName));
}

void WriteFileText(const char* fileName, const char* section, const char* key, const char* text) {
    platform::ProfileWriteString(section, key, text, PathOf(fileName));
}

int32_t ReadConfigNumber(const char* section, const char* key, int32_t defaultValue) {
    return ReadFileNumber(kConfigFileName, section, key, defaultValue);
}

std::string ReadConfigText(const char* section, const char* key, const char* defaultValue) {
    return ReadFileText(kConfigFileName, section, key, defaultValue);
}

void WriteConfigNumber(const char* section, const char* key, int32_t value) {
    WriteFileNumber(kConfigFileName, section, key, value);
}

// Values become decimal text and go to the file in one ProfileWriteStrings call, not one write per
// key.
void WriteConfigNumbers(const char* section, const std::vector<std::pair<std::string, int32_t>>& values) {
    std::vector<std::pair<std::string, std::string>> texts;
    texts.reserve(values.size());
    for (const auto& [key, value] : values) texts.emplace_back(key, std::to_string(value));
    platform::ProfileWriteStrings(section, texts, PathOf(kConfigFileName));
}

void WriteConfigText(const char* section, const char* key, const char* text) {
    WriteFileText(kConfigFileName, section, key, text);
}

void WriteMachineConfigText(const char* section, const char* key, const char* text) {
    platform::ProfileWriteString(section, key, text, platform::MachineConfigPath());
}

}  // namespace client
