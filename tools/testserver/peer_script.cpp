// Script files: one instruction a line, '#' starts a comment.
//   full                          greet clients with "server full"
//   no-challenge                  never send the challenge
//   challenge-delay <ms>          send it this long after the connection
//   challenge <first> <second>    fixed challenge numbers
//   sync-after <n>                confirm synchronisation at the n-th correct reply (0: never)
//   no-datagram-ack               never acknowledge the datagram port
//   day <T> / ban-until <D>       announce the day (and a ban) once synchronised
//   account-code <n>              answer every account request with code n
//   character-code <n | 'c'>      answer every character request with this code byte
//   account <name> <password>
//   character <account> <name> <password> <x> <y> <map>
//   after <ms> send <channel> [hex bytes]
//   on <channel> send|replace <channel> [hex bytes]
//   and the world's lines (peer_world.cpp)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "peer_internal.h"

namespace testserver {
namespace {

bool ReadHexBytes(std::istringstream& words, Bytes* bytes) {
    std::string word;
    while (words >> word) {
        if (word.size() != 2) return false;
        unsigned value = 0;
        if (std::sscanf(word.c_str(), "%2x", &value) != 1) return false;
        bytes->push_back(static_cast<uint8_t>(value));
    }
    return true;
}

bool ReadChannel(std::istringstream& words, uint8_t* channel) {
    int value = -1;
    if (!(words >> value) || value < 0 || value > 255) return false;
    *channel = static_cast<uint8_t>(value);
    return true;
}

}  // namespace

bool ApplyScriptLine(PeerOptions* options, TestPeer* peer, const std::string& line, std::string* error) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') return true;
    auto bad = [&]() {
        if (error != nullptr) *error = "cannot read \"" + line + "\"";
        return false;
    };
    auto number = [&](int64_t* value) { return static_cast<bool>(words >> *value); };
    int64_t value = 0;
    if (word == "full") {
        options->serverFull = true;
    } else if (word == "no-challenge") {
        options->sendChallenge = false;
    } else if (word == "challenge-delay") {
        if (!number(&value) || value < 0) return bad();
        options->challengeDelayMs = static_cast<uint32_t>(value);
    } else if (word == "challenge") {
        int64_t second = 0;
        if (!number(&value) || !number(&second)) return bad();
        options->challengeFirst = static_cast<int32_t>(value);
        options->challengeSecond = static_cast<int32_t>(second);
    } else if (word == "sync-after") {
        if (!number(&value) || value < 0) return bad();
        options->acceptRepliesFrom = static_cast<int>(value);
    } else if (word == "no-datagram-ack") {
        options->acknowledgeDatagramPort = false;
    } else if (word == "day") {
        if (!number(&value) || value < 0) return bad();
        options->serverDay = value;
    } else if (word == "ban-until") {
        if (!number(&value) || value < 0) return bad();
        options->banUntilDay = value;
    } else if (word == "account-code") {
        if (!number(&value) || value < 0 || value > 255) return bad();
        options->forcedAccountCode = static_cast<int>(value);
    } else if (word == "character-code") {
        std::string code;
        if (!(words >> code)) return bad();
        if (code.size() == 3 && code[0] == '\'' && code[2] == '\'') {
            options->forcedCharacterCode = static_cast<uint8_t>(code[1]);
        } else {
            options->forcedCharacterCode = std::atoi(code.c_str());
        }
    } else if (peer == nullptr) {
        return ApplyWorldScriptLine(options, peer, line, error);
    } else if (word == "account") {
        std::string name, password;
        if (!(words >> name >> password) || !AddAccount(peer, name, password)) return bad();
    } else if (word == "character") {
        std::string account, name, password;
        int x = 0, y = 0, map = 0;
        if (!(words >> account >> name >> password >> x >> y >> map) ||
            !AddCharacter(peer, account, name, password, x, y, map))
            return bad();
    } else if (word == "after" && line.find(" hostile ") != std::string::npos) {
        return ApplyWorldScriptLine(options, peer, line, error);
    } else if (word == "after") {
        std::string send;
        uint8_t channel = 0;
        Bytes payload;
        if (!number(&value) || value < 0 || !(words >> send) || send != "send" || !ReadChannel(words, &channel) ||
            !ReadHexBytes(words, &payload))
            return bad();
        ScheduleSend(peer, static_cast<uint32_t>(value), channel, payload);
    } else if (word == "on") {
        uint8_t onChannel = 0, channel = 0;
        std::string how;
        Bytes payload;
        if (!ReadChannel(words, &onChannel) || !(words >> how) || (how != "send" && how != "replace") ||
            !ReadChannel(words, &channel) || !ReadHexBytes(words, &payload))
            return bad();
        ReplyOn(peer, onChannel, channel, payload, how == "replace");
    } else {
        return ApplyWorldScriptLine(options, peer, line, error);
    }
    return true;
}

bool LoadPeerScript(TestPeer* peer, const std::string& path, std::string* error) {
    std::ifstream file(path);
    if (!file) {
        if (error != nullptr) *error = "cannot open " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        std::string problem;
        if (!ApplyScriptLine(&peer->options, peer, line, &problem)) {
            if (error != nullptr) *error = path + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace testserver
