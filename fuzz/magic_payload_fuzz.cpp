// Arbitrary payloads of the magic channels from the game server: the first byte picks the reader
// (spell levels, skill levels, the target prompt, player words, monster words, maindata.rdb text),
// the rest is its input in a buffer of exactly its length. No reader may read past it, and what it
// keeps stays in range: levels of numbers 0-255 only, hundredths below 256, a prompt only when the
// first byte was 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/dispatch_table.h"
#include "windows/magic/magic_state.h"
#include "windows/magic/magic_windows.h"
#include "world/entities/entity_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = false;
    if (!registered) {
        magic::RegisterMagicChannels();
        // Speakers for the words: a player and a monster.
        world::TheEntities().CreateCharacter(5);
        world::TheEntities().CreateCharacter(8192 + 20);
        registered = true;
    }
    if (size == 0) return 0;
    std::vector<uint8_t> payload(data + 1, data + size);
    uint8_t* bytes = payload.empty() ? nullptr : payload.data();
    const bool promptBefore = magic::ThePrompt().active;
    bool promptRead = false;
    switch (data[0] % 6) {
        case 0: magic::ReadSpellLevels(bytes, payload.size()); break;
        case 1: magic::ReadSkillLevels(bytes, payload.size()); break;
        case 2: promptRead = magic::ReadTargetPrompt(bytes, payload.size()); break;
        case 3: protocol::ChannelHandlerOf(23)(bytes, payload.size()); break;
        case 4: protocol::ChannelHandlerOf(28)(bytes, payload.size()); break;
        default: {
            const std::string text(payload.begin(), payload.end());
            magic::ReadSkillsListLayout(text);
            break;
        }
    }
    if (data[0] % 6 == 2 && !promptRead && magic::ThePrompt().active != promptBefore) __builtin_trap();
    if (promptRead && magic::ThePrompt().active && payload[0] != 0) __builtin_trap();
    const magic::Levels& levels = magic::TheLevels();
    for (int32_t n = 0; n < magic::kLevelSlots; ++n)
        if (levels.spell[n] < 0 || levels.spell[n] > 255 || levels.skillHundredths[n] < 0 || levels.skillHundredths[n] > 255)
            __builtin_trap();
    if (magic::EffectiveSpellLevel(1000) != 0 || magic::FractionalSkillLevel(-3) != 0.0) __builtin_trap();
    return 0;
}
