// Accounts and characters, kept in a text file when the peer was given one:
//   account <name> <password>
//   character <account> <name> <password as 24 hex digits, scrambled as the client sends it> <x> <y> <map>
// Names and passwords hold no blanks (the client pads its fields with them).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "formats/whole_file.h"
#include "peer_internal.h"

namespace testserver {
namespace {

// Writes two upper-case digits per byte, high half first; for example the bytes 0x3A 0x07 become
// "3A07".
std::string HexOf(const Bytes& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

// Accepts only exactly 2 * kPasswordBytes digits and reads each pair with %2x. The output is
// cleared first, so it holds only this text's bytes.
bool BytesOf(const std::string& hex, Bytes* bytes) {
    if (hex.size() != 2 * kPasswordBytes) return false;
    bytes->clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        if (std::sscanf(hex.c_str() + i, "%2x", &value) != 1) return false;
        bytes->push_back(static_cast<uint8_t>(value));
    }
    return true;
}

// Blanks are refused because the file separates its fields with whitespace, and a blank inside a
// name would split it into two fields.
bool ValidName(const std::string& text) {
    return !text.empty() && text.find_first_of(" \t\r\n") == std::string::npos;
}

}  // namespace

// Without a file name, or when the file cannot be opened, nothing is loaded and the result is
// true. Reading stops at the first bad line with "file:line" in *error, and the lines before it
// stay loaded.
bool LoadAccounts(TestPeer* peer, std::string* error) {
    if (peer->options.accountsFile.empty()) return true;
    std::ifstream file(peer->options.accountsFile);
    if (!file) return true;  // a new file: written at the first change
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        std::istringstream words(line);
        std::string kind;
        // Blank lines and lines whose first word starts with '#' are skipped.
        if (!(words >> kind) || kind[0] == '#') continue;
        auto bad = [&]() {
            if (error != nullptr) *error = peer->options.accountsFile + ":" + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        };
        if (kind == "account") {
            std::string name, password;
            if (!(words >> name >> password)) return bad();
            // Accounts are keyed by the lower-cased name, so lookups ignore case while the saved
            // spelling is kept. A repeated account line replaces the earlier one together with its
            // characters.
            peer->accounts[LowerCase(name)] = Account{name, password, {}};
        } else if (kind == "character") {
            std::string account, hex;
            Character character;
            if (!(words >> account >> character.name >> hex >> character.x >> character.y >> character.map)) return bad();
            if (!BytesOf(hex, &character.scrambledPassword)) return bad();
            auto it = peer->accounts.find(LowerCase(account));
            // A character line must come after its account's line; otherwise it counts as
            // unreadable.
            if (it == peer->accounts.end()) return bad();
            it->second.characters.push_back(character);
        } else {
            return bad();
        }
    }
    return true;
}

// The whole file is replaced at once, so a crash or a full disk leaves the accounts as they were
// saved last. False when they could not be saved.
bool SaveAccounts(const TestPeer* peer) {
    // Each account line is written before its characters, so LoadAccounts finds the account when
    // it reads them back.
    if (peer->options.accountsFile.empty()) return true;
    std::ostringstream file;
    for (const auto& [key, account] : peer->accounts) {
        file << "account " << account.name << ' ' << account.password << '\n';
        for (const Character& character : account.characters) {
            file << "character " << account.name << ' ' << character.name << ' '
                 << HexOf(character.scrambledPassword) << ' ' << character.x << ' ' << character.y << ' '
                 << character.map << '\n';
        }
    }
    return formats::ReplaceFile(peer->options.accountsFile, file.str());
}

bool AddAccount(TestPeer* peer, const std::string& name, const std::string& password) {
    // Refuses names or passwords that are empty or hold blanks, and names that already exist in
    // any case. The account stays in memory even when saving fails.
    if (!ValidName(name) || !ValidName(password) || HasAccount(peer, name)) return false;
    peer->accounts[LowerCase(name)] = Account{name, password, {}};
    SaveAccounts(peer);
    return true;
}

bool AddCharacter(TestPeer* peer, const std::string& account, const std::string& name, const std::string& password,
                  int x, int y, int map) {
    auto it = peer->accounts.find(LowerCase(account));
    // Only the character's name is checked here. Its password is cut and padded instead, and
    // character names may repeat.
    if (it == peer->accounts.end() || !ValidName(name)) return false;
    Character character;
    character.name = name;
    character.scrambledPassword.assign(kPasswordBytes, ' ');
    // The password is padded with blanks to the field's length, or cut to it, and then scrambled
    // in place, so the stored bytes match what the client sends.
    std::copy_n(password.begin(), std::min(password.size(), kPasswordBytes), character.scrambledPassword.begin());
    ScramblePassword12(character.scrambledPassword.data());
    character.x = x;
    character.y = y;
    character.map = map;
    it->second.characters.push_back(character);
    SaveAccounts(peer);
    return true;
}

bool HasAccount(const TestPeer* peer, const std::string& name) { return peer->accounts.count(LowerCase(name)) != 0; }

// Returns an empty list for an unknown account; otherwise the names come in the order the
// characters were added or loaded.
std::vector<std::string> CharactersOf(const TestPeer* peer, const std::string& account) {
    std::vector<std::string> names;
    auto it = peer->accounts.find(LowerCase(account));
    if (it == peer->accounts.end()) return names;
    for (const Character& character : it->second.characters) names.push_back(character.name);
    return names;
}

}  // namespace testserver
