#include "core/launch_token.h"

#include <cstdio>

#include "core/config_file.h"
#include "platform/dialog.h"

namespace client {
namespace {

constexpr size_t kKeyLetters = 0;
constexpr size_t kPortLetters = 4;
constexpr size_t kAddressLetters = 8;
constexpr int kAddressBytes = 4;

// The value of `count` letters, most significant first; false when a letter is not A to P.
bool LetterValue(std::string_view letters, size_t first, size_t count, uint32_t* value) {
    uint32_t result = 0;
    for (size_t i = first; i < first + count; ++i) {
        char letter = letters[i];
        if (letter < 'A' || letter > 'P') return false;
        result = (result << 4) | static_cast<uint32_t>(letter - 'A');
    }
    *value = result;
    return true;
}

}  // namespace

bool DecodeLaunchToken(std::string_view commandLine, ServerAddress* server) {
    if (commandLine.size() < kTokenLength || commandLine.substr(0, kTokenPrefix.size()) != kTokenPrefix)
        return false;
    std::string_view letters = commandLine.substr(kTokenPrefix.size(), kTokenLength - kTokenPrefix.size());

    uint32_t keyValue = 0;
    uint32_t portValue = 0;
    if (!LetterValue(letters, kKeyLetters, 4, &keyValue) || !LetterValue(letters, kPortLetters, 4, &portValue))
        return false;
    uint16_t key = static_cast<uint16_t>(keyValue ^ kTokenKeyMask);
    uint16_t port = static_cast<uint16_t>(portValue ^ key);

    unsigned bytes[kAddressBytes];
    for (int i = 0; i < kAddressBytes; ++i) {
        uint32_t byteValue = 0;
        if (!LetterValue(letters, kAddressLetters + 2 * static_cast<size_t>(i), 2, &byteValue)) return false;
        bytes[i] = (byteValue ^ (key & 0xFFu)) & 0xFFu;
    }

    char address[kServerTextBytes];
    std::snprintf(address, sizeof address, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    server->address = address;
    server->port = std::to_string(port);
    server->name = server->address + ":" + server->port;
    return true;
}

bool InterpretCommandLine(std::string_view commandLine) {
    ServerAddress server;
    if (!DecodeLaunchToken(commandLine, &server)) {
        platform::ShowMessageBox(kTokenErrorTitle, kTokenErrorText, platform::BoxButtons::Ok);
        return false;
    }
    g_client.server = server;
    WriteMachineConfigText(kChatClientSection, kTrackerIpKey, server.address.c_str());
    WriteMachineConfigText(kChatClientSection, kTrackerPortKey, server.port.c_str());
    return true;
}

}  // namespace client
