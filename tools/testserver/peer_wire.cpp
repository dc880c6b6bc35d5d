// The peer's side of the wire: framing both ways, the scrambled channels and the encodings it needs.
#include <algorithm>
#include <cctype>

#include "peer_internal.h"

namespace testserver {
namespace {

// Channels whose server-sent payloads are scrambled; PeerScrambles searches this list linearly, so
// its order has no meaning.
constexpr uint8_t kScrambled[] = {68, 70, 71, 72, 73, 74, 75, 78, 79, 82, 83, 84, 86, 91,
                                  92, 93, 94, 95, 96, 98, 99, 104, 105, 137, 144, 153, 199};

}  // namespace

bool PeerScrambles(uint8_t channel) { return std::find(std::begin(kScrambled), std::end(kScrambled), channel) != std::end(kScrambled); }

// Frames as length, channel, payload. A length under 128 takes one byte with the high bit set;
// otherwise two bytes, high first, with the high bit clear. For example, a 10-byte payload gives
// length 11, sent as 0x8B; a 200-byte payload gives 201, sent as 0x00 0xC9.
Bytes FrameServerPacket(uint8_t channel, const Bytes& payload) {
    // Server packets count the channel byte in their length.
    size_t length = payload.size() + 1;
    Bytes packet;
    if (length < 128) {
        packet.push_back(static_cast<uint8_t>(length | 0x80));
    } else {
        packet.push_back(static_cast<uint8_t>((length >> 8) & 0x7F));
        packet.push_back(static_cast<uint8_t>(length & 0xFF));
    }
    packet.push_back(channel);
    size_t start = packet.size();
    packet.insert(packet.end(), payload.begin(), payload.end());
    // Only the payload is scrambled, never the length or channel: byte i is XORed with (i + 1) &
    // 0xFF, so byte 0 gets 1 and byte 255 gets 0.
    if (PeerScrambles(channel)) {
        for (size_t i = 0; i < payload.size(); ++i) packet[start + i] ^= static_cast<uint8_t>((i + 1) & 0xFF);
    }
    return packet;
}

// Bits 15 to 22 go to byte 0, bits 0 to 7 to byte 1, and bits 8 to 14 to byte 2; higher bits are
// dropped. For example, 40000 is written as 1, 0x40, 0x1C, and ReadPacked23 gives back 32768 +
// 7168 + 64.
void WritePacked23(uint32_t value, uint8_t* out) {
    out[0] = static_cast<uint8_t>((value >> 15) & 0xFF);
    out[1] = static_cast<uint8_t>(value & 0xFF);
    out[2] = static_cast<uint8_t>((value >> 8) & 0x7F);
}

uint32_t ReadPacked23(const uint8_t* bytes) { return bytes[0] * 32768u + bytes[2] * 256u + bytes[1]; }

// Works in place on kPasswordBytes bytes: capitals are folded to lower case, then each letter is
// XORed with its index and 0x9E. Other bytes stay as they are.
void ScramblePassword12(uint8_t* password) {
    for (size_t i = 0; i < kPasswordBytes; ++i) {
        uint8_t byte = password[i];
        if (byte >= 'A' && byte <= 'Z') byte = static_cast<uint8_t>(byte + 32);
        if (byte >= 'a' && byte <= 'z') byte = static_cast<uint8_t>(byte ^ i ^ 0x9E);
        password[i] = byte;
    }
}

std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Unlike server packets, a client length counts only the payload. For example, 0x83 0x05 a b c is
// channel 5 with payload "abc" and uses 5 bytes. A packet that is not complete yet stays in input
// for the next call.
void TakeClientPackets(TestPeer* peer, Session* session) {
    Bytes& input = session->input;
    size_t position = 0;
    for (;;) {
        size_t available = input.size() - position;
        if (available < 2) break;
        const uint8_t* front = input.data() + position;
        size_t lengthSize = (front[0] & 0x80) != 0 ? 1 : 2;
        size_t length = lengthSize == 1 ? (front[0] & 0x7F) : ((static_cast<size_t>(front[0]) << 8) | front[1]);
        // Client packets: length of the payload, then the channel byte.
        if (available < lengthSize + 1 + length) break;
        uint8_t channel = front[lengthSize];
        Bytes payload(front + lengthSize + 1, front + lengthSize + 1 + length);
        position += lengthSize + 1 + length;
        HandleClientPacket(peer, session, channel, payload);
        // The handler may have closed the session; its input then no longer matters.
        if (!SessionOpen(session)) return;
    }
    // Consumed bytes are erased once, after the loop, so the positions in the loop stay valid.
    input.erase(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(position));
}

}  // namespace testserver
