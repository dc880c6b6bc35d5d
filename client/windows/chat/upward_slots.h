// What the game plugs into the chat family. The chat page calls up only through these slots; each
// stays empty until the subsystem that owns it exists, and the chat then does what each one says.
#pragma once

#include <cstdint>
#include <string>

namespace chat {

struct ChatSlots {
    // A line typed with '~' or '`' in front: the rest of the line, for the console commands. Empty:
    // the line is dropped (never sent to the server).
    void (*consoleCommand)(const std::string& line) = nullptr;
    // True while a plug-in holds the game keys; the entry's key actions then do nothing.
    bool (*gameKeysSuspended)() = nullptr;
    // Enter in an empty entry: pick up what lies at the player's feet.
    void (*pickUpAtFeet)() = nullptr;
    // Quick-bar slots 1 to 8 (the digits and their shifted characters typed into an empty entry).
    // Empty: those characters are left to the game's own keys.
    void (*useQuickBarSlot)(int32_t slot) = nullptr;
    // '\' typed into an empty entry opens the panel page of its game key.
    void (*openBackslashPage)() = nullptr;
    // The world hands a speech bubble to the speaking player's entity: false when it has no such
    // player on the map. Empty or false: the bubble shows in the column over the view.
    bool (*giveBubble)(uint8_t entityId, uint16_t attribute, const std::u16string& text, float timeUnits) = nullptr;
};
ChatSlots& ChatSlotsFor();

}  // namespace chat
