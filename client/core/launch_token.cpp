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

// The value of `count` letters, most significant first. Each letter stands for its distance from
// 'A'; tokens only ever hold A to P, but other characters are read with the same arithmetic rather
// than refused, and the fields below are cut to their widths.
uint32_t LetterValue(std::string_view letters, size_t first, size_t count) {
    uint32_t result = 0;
    for (size_t i = first; i < first + count; ++i)
        result = result * 16 + static_cast<uint32_t>(static_cast<int32_t>(letters[i]) - 'A');
    return result;
}

}  // namespace

bool DecodeLaunchToken(std::string_view commandLine, ServerAddress* server) {
    if (commandLine.size() < kTokenLength || commandLine.substr(0, kTokenPrefix.size()) != kTokenPrefix)
        return false;
    std::string_view letters = commandLine.substr(kTokenPrefix.size(), kTokenLength - kTokenPrefix.size());

    uint16_t key = static_cast<uint16_t>(LetterValue(letters, kKeyLetters, 4) ^ kTokenKeyMask);
    uint16_t port = static_cast<uint16_t>(LetterValue(letters, kPortLetters, 4) ^ key);

    unsigned bytes[kAddressBytes];
    for (int i = 0; i < kAddressBytes; ++i) {
        uint32_t byteValue = LetterValue(letters, kAddressLetters + 2 * static_cast<size_t>(i), 2);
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
