// The peer's side of chat: what a player says comes back as a chat line with the speaker's name, a
// speech bubble over the speaker and a templated message with arguments; "WHO" is answered with the
// players online; the chat filter mask the client sends is kept (and sent to each character that
// enters the world, so the client starts from the server's mask).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "peer_internal.h"

namespace testserver {
namespace {

// The peer's own channel numbers and message numbers, written apart from the client's on purpose
// (see peer_replies.cpp).
constexpr uint8_t kChatChannel = 1;
constexpr uint8_t kStatusLineChannel = 42;
constexpr uint8_t kPlayersOnlineChannel = 56;
constexpr uint8_t kTemplateChannel = 65;
constexpr uint8_t kSpeechChannel = 66;
constexpr uint8_t kFilterMaskChannel = 100;
constexpr uint8_t kFilterMaskSet = 'C';
constexpr uint8_t kFilterMaskAnnounce = 'A';
constexpr uint16_t kEveryKindOfMessage = 0x07FF;

// Records of the demo's message files (datakit writes them): "$1 speaks $2 words to the village."
// and "$1 says: $2".
constexpr uint16_t kSpokeWordsMessage = 40;
constexpr uint16_t kSaysMessage = 41;
constexpr uint8_t kEchoColour = 1;
constexpr uint8_t kTemplateColour = 6;
constexpr uint8_t kSpeakerId = 1;
constexpr const char* kHeardStatus = "Your words carry across the village.";

// Who else is online besides the speaker: name and flags (1 citizen, 2 the player's guild, 4 believer).
struct OnlineEntry {
    const char* name;
    uint8_t flags;
};
constexpr OnlineEntry kOthersOnline[] = {{"Brannoc", 1 | 4}, {"Elsin", 2}, {"Mirra", 1 | 2 | 4}, {"Tobin", 0}};

void PutLe16(Bytes& bytes, uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// A tagged text: 's' and 8-bit characters, or 'S' and UTF-16 characters when any is above 255.
void PutText(Bytes& bytes, const std::u16string& text) {
    bool wide = false;
    for (char16_t c : text) wide = wide || c > 0xFF;
    const size_t count = std::min<size_t>(text.size(), 255);
    bytes.push_back(wide ? 'S' : 's');
    bytes.push_back(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i) {
        if (wide)
            PutLe16(bytes, text[i]);
        else
            bytes.push_back(static_cast<uint8_t>(text[i]));
    }
}

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The typed line: 8-bit text, or a command letter, a space, the bytes 1 0 0 and UTF-16 text (the
// tell form keeps its name as 8-bit text before the marker).
std::u16string ReadTyped(const Bytes& payload, bool* wideForm) {
    *wideForm = false;
    for (size_t i = 0; i + 2 < payload.size(); ++i) {
        if (payload[i] != 1 || payload[i + 1] != 0 || payload[i + 2] != 0) continue;
        if (i < 2 || payload[1] != ' ') break;
        *wideForm = true;
        std::u16string text(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(i));
        for (size_t j = i + 3; j + 1 < payload.size(); j += 2) text.push_back(static_cast<char16_t>(payload[j] | (payload[j + 1] << 8)));
        return text;
    }
    return Widen(std::string(payload.begin(), payload.end()));
}

std::string SpeakerName(const Session* session) { return session->character.empty() ? "someone" : session->character; }

int CountWords(const std::u16string& text) {
    int words = 0;
    bool inWord = false;
    for (char16_t c : text) {
        const bool letter = c != u' ' && c != u'\t';
        if (letter && !inWord) ++words;
        inWord = letter;
    }
    return words;
}

std::string AnswerWho(TestPeer* peer, Session* session) {
    Bytes list;
    const std::string self = SpeakerName(session);
    list.push_back(static_cast<uint8_t>((std::min<size_t>(self.size(), 15) << 4) | 1));
    list.insert(list.end(), self.begin(), self.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(self.size(), 15)));
    for (const OnlineEntry& other : kOthersOnline) {
        const std::string name = other.name;
        list.push_back(static_cast<uint8_t>((name.size() << 4) | other.flags));
        list.insert(list.end(), name.begin(), name.end());
    }
    SendToSession(peer, session, kPlayersOnlineChannel, list);
    return "who: " + std::to_string(1 + std::size(kOthersOnline)) + " players online";
}

std::string AnswerChat(TestPeer* peer, Session* session, const Bytes& payload) {
    bool wideForm = false;
    const std::u16string typed = ReadTyped(payload, &wideForm);
    std::u16string trimmed = typed;
    while (!trimmed.empty() && trimmed.back() == u' ') trimmed.pop_back();
    std::string lower;
    for (char16_t c : trimmed) lower.push_back(c < 0x80 ? static_cast<char>(std::tolower(c)) : '?');
    if (lower == "who") return AnswerWho(peer, session);

    const std::u16string name = Widen(SpeakerName(session));
    // The echo: a chat line in 8-bit text, or for Unicode text the "says" template with its text.
    if (!wideForm) {
        Bytes line{kEchoColour};
        const std::string text = SpeakerName(session) + ": " + std::string(payload.begin(), payload.end());
        line.insert(line.end(), text.begin(), text.end());
        SendToSession(peer, session, kChatChannel, line);
    } else {
        Bytes says{kEchoColour};
        PutLe16(says, kSaysMessage);
        PutText(says, name);
        PutText(says, typed);
        SendToSession(peer, session, kTemplateChannel, says);
    }
    // The bubble over the speaker.
    Bytes bubble{kSpeakerId};
    PutLe16(bubble, 0);
    PutText(bubble, name);
    PutText(bubble, typed);
    SendToSession(peer, session, kSpeechChannel, bubble);
    // A template with two arguments: the name and the number of words.
    Bytes words{kTemplateColour};
    PutLe16(words, kSpokeWordsMessage);
    PutText(words, name);
    words.push_back('i');
    PutLe16(words, static_cast<uint32_t>(CountWords(typed)));
    SendToSession(peer, session, kTemplateChannel, words);
    // And a status line.
    SendToSession(peer, session, kStatusLineChannel, Bytes(kHeardStatus, kHeardStatus + std::strlen(kHeardStatus)));
    return std::string("chat") + (wideForm ? " (unicode)" : "") + ": " + Utf8(typed);
}

}  // namespace

bool HandleChatPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload, std::string* note) {
    if (channel == kChatChannel) {
        *note = payload.empty() ? "empty chat line" : AnswerChat(peer, session, payload);
        return true;
    }
    if (channel == kFilterMaskChannel && !payload.empty() && payload[0] == kFilterMaskSet) {
        if (payload.size() != 3) {
            *note = "filter mask of the wrong size";
            return true;
        }
        session->filterMask = static_cast<uint16_t>(payload[1] | (payload[2] << 8));
        char text[40];
        std::snprintf(text, sizeof text, "filter mask 0x%04X kept", session->filterMask);
        *note = text;
        return true;
    }
    return false;
}

void WelcomeCharacter(TestPeer* peer, Session* session) {
    session->filterMask = kEveryKindOfMessage;
    Bytes mask{kFilterMaskAnnounce};
    PutLe16(mask, session->filterMask);
    SendToSession(peer, session, kFilterMaskChannel, mask);
}

}  // namespace testserver
