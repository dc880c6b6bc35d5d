/*
 * Holds the live chat colour table. The table starts from the built-in defaults, LoadChatColours
 * overwrites it from the configuration file, and ResetChatColours restores the defaults. Lookups
 * answer in 0xRRGGBB or in the text blitters' byte order.
 */
#include "windows/chat/chat_colours.h"

#include <string>

#include "core/config_file.h"

namespace chat {
namespace {

uint32_t colours[kChatColourCount] = {kDefaultChatColours[0], kDefaultChatColours[1], kDefaultChatColours[2],
                                      kDefaultChatColours[3], kDefaultChatColours[4], kDefaultChatColours[5],
                                      kDefaultChatColours[6]};

}  // namespace

void LoadChatColours() {
    for (int32_t i = 0; i < kChatColourCount; ++i) {
        const uint32_t fallback = kDefaultChatColours[i];
        const std::string prefix = "Colour" + std::to_string(i) + "_";
        // Each component is its own key, such as Colour2_Green, whose default is the matching byte
        // of the built-in colour. Only the low eight bits of the value are kept, so 300 becomes
        // 44.
        const auto component = [&](const char* name, int shift) {
            const int32_t value = client::ReadConfigNumber(kChatColoursSection, (prefix + name).c_str(),
                                                           static_cast<int32_t>((fallback >> shift) & 0xFF));
            return static_cast<uint32_t>(value & 0xFF) << shift;
        };
        colours[i] = component("Red", 16) | component("Green", 8) | component("Blue", 0);
    }
}

void ResetChatColours() {
    for (int32_t i = 0; i < kChatColourCount; ++i) colours[i] = kDefaultChatColours[i];
}

uint32_t ChatColour(int32_t index) { return index >= 0 && index < kChatColourCount ? colours[index] : kChatWhite; }

uint32_t ChatTextColour(int32_t index) {
    const uint32_t rgb = ChatColour(index);
    // Swaps the red and blue bytes: 0xC000FF becomes 0xFF00C0.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

}  // namespace chat
