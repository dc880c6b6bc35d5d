// The chat's messages from the server: chat lines, templated messages, speech and emotes, status
// lines, hit reports, the players-online list and the filter mask. InstallChat registers them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace chat {

void HandleChatLine(uint8_t* payload, size_t length);          // channel 1
void HandleTemplatedMessage(uint8_t* payload, size_t length);  // channels 65 and 83
void HandleStatusLine(uint8_t* payload, size_t length);        // channel 42
void HandleSpeech(uint8_t* payload, size_t length);            // channel 66
void HandleEmote(uint8_t* payload, size_t length);             // channel 67
void HandleHitReport(uint8_t* payload, size_t length);         // channel 247
void HandlePlayersOnline(uint8_t* payload, size_t length);     // channel 56
// Channel 100 with sub-code 'A': the server's filter mask; other sub-codes go on to the next handler.
void HandleFilterMask(uint8_t* payload, size_t length);

// Registers the handlers with the dispatch table and reads the chat colours with the data files.
void InstallChat();

}  // namespace chat
