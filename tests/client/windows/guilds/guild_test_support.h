// What the guild and board tests share: the packets the client sent, decoded from the recording
// comm driver, and payload building.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/dispatch_table.h"
#include "ui/desktop.h"
#include "ui/notice_window.h"
#include "ui_fixture.h"

namespace guild_test {

using Bytes = std::vector<uint8_t>;

// Helpers shared by the guild and board tests for feeding payloads into the dispatch table,
// building length-prefixed payloads and reading back what the client sent. Deliver hands a payload
// straight to protocol::DispatchPacket, and Frame then ticks and lays out the windows so opens and
// closes take effect. SentSinceReset strips the framing from each recorded outgoing packet into a
// channel and payload, which Packet compares by value.
struct Packet {
    uint8_t channel = 0;
    Bytes payload;
    bool operator==(const Packet& other) const { return channel == other.channel && payload == other.payload; }
};

inline std::vector<Packet> SentSinceReset() {
    std::vector<Packet> packets;
    for (const Bytes& framed : interface_test::SentPackets()) {
        // The header is one byte when the first byte's top bit is set and two otherwise, the same
        // split used for window ids; the channel byte follows it.
        size_t at = (framed[0] & 0x80) != 0 ? 1 : 2;
        Packet packet;
        packet.channel = framed[at];
        packet.payload.assign(framed.begin() + static_cast<long>(at) + 1, framed.end());
        packets.push_back(packet);
    }
    return packets;
}

inline void Deliver(uint8_t channel, Bytes payload) {
    protocol::DispatchPacket(channel, payload.data(), payload.size(), false, payload.size() + 2);
}

// One length byte, then the characters: Text("Owl") is 3, 'O', 'w', 'l'.
inline Bytes Text(const std::string& text) {
    Bytes bytes{static_cast<uint8_t>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The texts of the notice windows open on the desktop, front first.
inline std::vector<std::string> NoticeTexts() {
    std::vector<std::string> texts;
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return texts;
    for (ui::Window* child = desktop->FirstChildWindow(); child != nullptr; child = child->NextSiblingWindow()) {
        auto* notice = dynamic_cast<ui::NoticeWindow*>(child);
        // Notices already closing or without text are skipped, and only each notice's first text
        // line is taken.
        if (notice != nullptr && !notice->closePending && notice->textList->Count() > 0)
            texts.push_back(notice->textList->Entry(0).text);
    }
    return texts;
}

inline void Frame() {
    // Each Frame advances the windows by 0.045 seconds before laying them out.
    ui::TickAll(0.045f);
    ui::LayoutAll();
}

}  // namespace guild_test
