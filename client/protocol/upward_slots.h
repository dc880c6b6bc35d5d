// What the layers above the connection plug into it. The connection calls up only through these
// slots; until a slot is set, what it would carry is kept or dropped as each one says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace protocol {

// The notice window and the status lines (ui and game): until they are set, every report is kept
// in order (see player_reports.h).
using ReportSink = void (*)(const std::string& text);
struct PlayerReportSlots {
    ReportSink showNotice = nullptr;      // opens the notice window with the text
    ReportSink addStatusLine = nullptr;   // appends a status line
};
PlayerReportSlots& PlayerReportSlotsFor();

// The definition-file check of channel 64 (data): compares the 6-byte announcement with the loaded
// files and returns the message to show for the first mismatch, or nullptr when both match.
using DataFileCheck = const char* (*)(const uint8_t* payload, size_t length);
DataFileCheck& DataFileCheckSlot();

// The character selection window (windows/login) opens with the character list the server sent.
using CharacterListSink = void (*)(const std::vector<std::string>& names);
CharacterListSink& CharacterListSlot();

// Channel 100 carries mail and market results too; their handler gets every sub-code but 72.
using ChannelHandlerSlot = void (*)(uint8_t* payload, size_t length);
ChannelHandlerSlot& OtherMailResultSlot();

}  // namespace protocol
