/*
 * Connects the world's entity code to the client's send path, clock, random numbers, audio,
 * display driver and particles, and runs the entity frame. InstallEntities fills the entity
 * services and two world hooks. BeginEntities stores the login place and the gore option. Each
 * frame, RunEntities makes the own entity if it is missing, runs the frame pass and copies the own
 * character's tile into the player position. That position is reported only when it differs from
 * the last report or a map change is pending. An environment-named trace file can record requests
 * and character movement.
 */
#include "game/entity_steps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include "core/client_state.h"
#include "drivers/display_driver.h"
#include "game/player_position.h"
#include "protocol/connection_state.h"
#include "protocol/send_path.h"
#include "protocol/wait_clock.h"
#include "world/entities/entity_channels.h"
#include "world/entities/entity_list.h"
#include "world/entities/entity_state.h"
#include "world/entities/frame_pass.h"
#include "world/entities/view.h"
#include "world/render/scene_client.h"
#include "world/world_client.h"

namespace game {
namespace {

// One generator per process, seeded once from random_device on the first call.
std::minstd_rand& Generator() {
    static std::minstd_rand generator{std::random_device{}()};
    return generator;
}

void CopyOwnToPlayer() {
    const world::Entity* own = world::TheEntities().Own();
    if (own == nullptr) return;
    // Only the facing's low three bits are kept, giving 0..7. For example, 13 becomes 5.
    client::SetPlayerPosition(own->x, own->y, own->level, static_cast<int32_t>(own->facing & 7));
}

// With QUORIN_ENTITY_TRACE naming a file, every tile a monster or player figure moves to, and
// every one that leaves the list, is written there with the client's clock: tests read how the
// village played out in the real client.
class EntityTrace {
public:
    // The file opens only when the variable is set and not empty. "w" truncates an earlier trace.
    // A failed open leaves file_ null, which makes every method do nothing.
    EntityTrace() {
        if (const char* path = std::getenv("QUORIN_ENTITY_TRACE"); path != nullptr && *path != '\0')
            file_ = std::fopen(path, "w");
    }
    ~EntityTrace() {
        if (file_ != nullptr) std::fclose(file_);
    }
    // A request of the entities as it is queued, by the client's clock.
    void Sent(uint8_t channel, const uint8_t* payload, size_t length) {
        if (file_ == nullptr) return;
        // Each line holds the clock, the word sent, the channel and then every payload byte in
        // decimal.
        std::fprintf(file_, "%u sent %u", protocol::WaitNowMs(), channel);
        for (size_t i = 0; i < length; ++i) std::fprintf(file_, " %u", payload[i]);
        std::fputc('\n', file_);
    }
    void AfterPass() {
        if (file_ == nullptr) return;
        const uint32_t now = protocol::WaitNowMs();
        // Tiles of the characters seen in this pass, by id, compared with last_ from the pass
        // before.
        std::map<int32_t, std::pair<int, int>> seen;
        world::TheEntities().ForEach([&](const world::Entity& e) {
            // Skips anything that is not a kCharacter, deadCopy entries and entities IsNowhere
            // reports.
            if (e.kind != world::kCharacter || e.deadCopy || world::IsNowhere(e)) return;
            seen[e.id] = {e.x, e.y};
            const auto before = last_.find(e.id);
            // An unknown id writes a new line and a changed tile writes a step line with old and
            // new tiles. An unchanged tile writes nothing.
            if (before == last_.end())
                std::fprintf(file_, "%u new %d %d %d\n", now, e.id, e.x, e.y);
            else if (before->second != std::make_pair(e.x, e.y))
                std::fprintf(file_, "%u step %d %d %d %d %d\n", now, e.id, before->second.first, before->second.second, e.x, e.y);
        });
        // Ids from the last pass that are missing now are written as gone, with their last known
        // tile.
        for (const auto& [id, place] : last_)
            if (seen.find(id) == seen.end()) std::fprintf(file_, "%u gone %d %d %d\n", now, id, place.first, place.second);
        last_ = std::move(seen);
        // Flushed after each pass, so a reader sees the lines while the client still runs.
        std::fflush(file_);
    }

private:
    std::FILE* file_ = nullptr;
    std::map<int32_t, std::pair<int, int>> last_;
};

// Opened on the first Sent or AfterPass call and closed at program exit.
EntityTrace& Trace() {
    static EntityTrace trace;
    return trace;
}

// Only x and y reach the world; the level is ignored.
void ViewMoved(int x, int y, int z) {
    world::TheWorld().ViewMovedTo(x, y);
    (void)z;
}

}  // namespace

void InstallEntities() {
    world::InstallEntityChannels();
    world::EntityServices& services = world::TheEntityServices();
    services.send = [](uint8_t channel, const uint8_t* payload, size_t length) {
        Trace().Sent(channel, payload, length);
        // Traced before sending, so a failed send is still recorded. Any nonzero SendPacket result
        // counts as sent here.
        return protocol::SendPacket(channel, length, payload) != 0;
    };
    services.now = [] { return protocol::WaitNowMs(); };
    // The low 15 bits of each draw, giving 0..32767.
    services.random = [] { return static_cast<int32_t>(Generator()() & 0x7FFF); };
    services.playSound = [](int32_t sound, float dx, float dy, float dz) {
        const client::AudioSlots& audio = client::g_client.drivers.audio;
        // Sounds are skipped while no audio driver function is set.
        if (audio.playAudioWave != nullptr) audio.playAudioWave(sound, dx, dy, dz);
    };
    services.frameReference = [](const char* name, int32_t query, void* output) -> int32_t {
        const auto reference = client::g_client.drivers.display.getPC2FrameReference;
        // Yields 0 when the display driver has no such function.
        return reference != nullptr ? reference(0, 1, name, query, output) : 0;
    };
    services.startParticles = [](int32_t effect, int x, int y, int level) {
        world::render::TheScene().Particles().Trigger(effect, x, y, level, 0, 0, true);
    };
    world::SetViewMovedHook(ViewMoved);
    // Leaving a map takes everyone but the own character and the followed one with it.
    world::TheWorld().HookSlots().leftMap = [](int) {
        world::EntityList& list = world::TheEntities();
        // The own and followed entities are found by pointer. The others are sent nowhere but stay
        // in the list.
        list.ForEach([&list](world::Entity& e) {
            if (&e != list.Own() && &e != list.Followed()) world::SendNowhere(e);
        });
    };
    world::TheWorld().HookSlots().reportPosition = [] {
        CopyOwnToPlayer();
        // mapChanged forces a report even when the tile and facing equal the last one reported.
        world::TheEntityState().mapChanged = true;
        ReportPositionOnChange();
    };
}

void BeginEntities() {
    // Entities the server sent between the login and this first frame stay.
    const protocol::ConnectionState& connection = protocol::Connection();
    world::EntityState& state = world::TheEntityState();
    state.loginSet = true;
    // A start place off the map is brought to its edge, as the player's position is.
    state.loginX = std::clamp<int32_t>(connection.startX, 0, client::kMapCoordinateMaximum);
    state.loginY = std::clamp<int32_t>(connection.startY, 0, client::kMapCoordinateMaximum);
    state.noGore = client::g_client.player.noGore != 0;
}

void RunEntities(float factor, bool firstFrame) {
    world::EntityList& list = world::TheEntities();
    // The own entity is made in its slot on whatever frame finds it missing, not only the first.
    if (list.Own() == nullptr) world::CreateOwnEntity(list.OwnSlot());
    if (firstFrame) {
        world::Entity* own = list.Own();
        world::TheView().SetAnchorTile(own->x, own->y);
        // The anchor is set on the first frame only, and levels are settled only if the map store
        // is already loaded.
        if (world::TheWorld().Store().Loaded()) world::SettleLevels(*own, world::TheWorld().Store());
    }
    world::RunFramePass(factor);
    // Traced after the pass, so the recorded tiles are those of this frame.
    Trace().AfterPass();
    CopyOwnToPlayer();
    ReportPositionOnChange();
}

void RunEntityTimers(float factor) { world::RunFreezeTimers(factor); }

void ReportPositionOnChange() {
    const client::PlayerPosition& player = client::ThePlayerPosition();
    world::EntityState& state = world::TheEntityState();
    const bool changed = player.x != state.reportedX || player.y != state.reportedY ||
                         player.level != state.reportedLevel || player.direction != state.reportedFacing;
    if (!changed && !state.mapChanged) return;
    // A failed send leaves the reported fields and mapChanged untouched, so the next call tries
    // again.
    if (!client::SendPositionReport(player)) return;
    state.mapChanged = false;
    state.reportedX = player.x;
    state.reportedY = player.y;
    state.reportedLevel = player.level;
    state.reportedFacing = player.direction;
}

}  // namespace game
