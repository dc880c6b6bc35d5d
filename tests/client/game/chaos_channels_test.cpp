// The hostile test peer keeps its own list of the channels a server sends on (apart from the
// client's, on purpose). A channel the client handles but the list lacks is never fed bad payloads
// by the soak, so the two are held against each other here, with the client set up as the program
// sets it up.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "game/client_parts.h"
#include "protocol/dispatch_table.h"
#include "testserver/test_peer.h"

namespace {

bool On(std::span<const uint8_t> channels, int channel) {
    return std::find(channels.begin(), channels.end(), channel) != channels.end();
}

TEST(ChaosChannels, TheHostilePeerSendsOnEveryChannelTheClientHandles) {
    protocol::ResetDispatchTable();
    game::InstallClientParts();
    const std::span<const uint8_t> sent = testserver::ChaosChannels();
    const std::span<const uint8_t> ending = testserver::ChannelsThatEndTheGame();
    for (int channel = 0; channel < static_cast<int>(protocol::kChannelCount); ++channel) {
        const bool handled = protocol::ChannelHandlerOf(static_cast<uint8_t>(channel)) != nullptr;
        if (handled)
            EXPECT_TRUE(On(sent, channel) || On(ending, channel))
                << "the client handles channel " << channel << " but the hostile peer never sends on it";
        else
            EXPECT_FALSE(On(sent, channel)) << "the hostile peer sends on channel " << channel << ", which nothing handles";
        if (On(ending, channel)) {
            EXPECT_TRUE(handled) << "channel " << channel << " is left out as one that ends the game, but nothing handles it";
            EXPECT_FALSE(On(sent, channel)) << "channel " << channel << " ends the game and must not be sent";
        }
    }
}

}  // namespace
