#include "game/world_steps.h"

#include "core/client_state.h"
#include "core/debug_switches.h"
#include "game/editor_steps.h"
#include "game/entity_steps.h"
#include "game/player_position.h"
#include "game/status_lines.h"
#include "protocol/connection_state.h"
#include "protocol/wait_clock.h"
#include "core/config_file.h"
#include "core/frame_timing.h"
#include "windows/chat/chat_page.h"
#include "windows/chat/upward_slots.h"
#include "world/entities/entity_list.h"
#include "world/entities/entity_state.h"
#include "world/entities/view.h"
#include "world/render/entity_views.h"
#include "world/render/scene_client.h"
#include "world/world_client.h"

namespace game {

void InstallWorld() {
    world::InstallWorld([](const std::string& text) { ui::ShowStatusLine(text); });
    world::TheWorld().HookSlots().reportPosition = [] { client::SendPositionReport(client::ThePlayerPosition()); };
    // The entities take over the position report: it follows the own character from then on.
    InstallEntities();
    // Speech and emotes go over the speaker's figure.
    chat::ChatSlotsFor().giveBubble = [](uint8_t id, uint16_t attribute, const std::u16string& text, float units) {
        return world::render::GiveBubble(world::TheEntities(), id, attribute, text, units);
    };
    // The scene's word to the player (a broken light in the map) goes to the chat in white.
    world::render::InstallScene([](const std::string& text) { chat::AddChatLine(text, kSceneChatColour); });
    // Leaving a map also drops its doors, area effects and projectiles, after what the entities do.
    auto entitiesLeftMap = world::TheWorld().HookSlots().leftMap;
    world::TheWorld().HookSlots().leftMap = [entitiesLeftMap](int map) {
        if (entitiesLeftMap) entitiesLeftMap(map);
        world::render::TheScene().LeftMap();
    };
}

namespace {

world::render::FrameInput SceneFrame() {
    world::render::FrameInput in;
    world::WorldSession& session = world::TheWorld();
    const client::PlayerPosition& player = client::ThePlayerPosition();
    in.store = session.Store().Loaded() ? &session.Store() : nullptr;
    in.map = session.CurrentMap();
    in.t = client::Frames().factor;
    in.nowMs = protocol::WaitNowMs();
    in.ownX = player.x;
    in.ownY = player.y;
    in.ownLevel = player.level;
    return in;
}

// The scene takes the driver's entries and the settings once, when the game loop starts.
void BindScene(world::render::WorldScene& scene) {
    const client::DisplaySlots& display = client::g_client.drivers.display;
    world::render::DisplayCalls& calls = scene.Calls();
    calls.blit = display.blit;
    calls.stretchBlit = display.stretchBlit;
    calls.drawPC2 = display.drawPC2;
    calls.filledBox = display.filledBox;
    calls.drawText = display.feDrawText;
    calls.lbAssignColors = display.lbAssignColors;
    calls.lbAdditive = display.lbAdditive;
    calls.lbProcess = display.lbProcess;
    calls.lbParticle = display.lbParticle;
    calls.pushClip = display.pushClipRegion;
    calls.popClip = display.popClipRegion;
    world::render::SceneSettings& settings = scene.Settings();
    settings.highQualityLighting = client::ReadConfigNumber("Display", "HQLighting", 0) != 0;
    settings.filter = client::ReadConfigNumber("Display", "HQFilter", 1) != 0;
    settings.motionBlur = client::g_client.display.motionBlur != 0;
    settings.noMonsters = client::g_client.player.noMonsters != 0;
    settings.noPlayers = client::g_client.player.noPlayers != 0;
    settings.fontSlot = client::g_client.fonts.normal;
    scene.BuildLattice(display.lbRetrieveGridSize, display.lbRetrieveGridRC);
    // Thunder, the ambient sounds and projectile sounds at offsets from the listener; the ambience's
    // music track.
    world::lighting::SkyActions actions;
    actions.sound = [](int sound, int dx, int dy) {
        const client::AudioSlots& audio = client::g_client.drivers.audio;
        if (audio.playAudioWave != nullptr) audio.playAudioWave(sound, static_cast<float>(dx), static_cast<float>(dy), 0.0f);
    };
    actions.music = [](int track) {
        const client::AudioSlots& audio = client::g_client.drivers.audio;
        if (audio.playAudioMidi != nullptr) audio.playAudioMidi(track);
    };
    // Rain splashes are short scripted animations on the map.
    actions.splash = [](int x, int y, int animation, int delay) {
        world::WorldSession& session = world::TheWorld();
        world::render::AddSplash(world::TheEntities(), session.Store().Loaded() ? &session.Store() : nullptr, x, y, animation, delay);
    };
    scene.TheSky().SetActions(actions);
    scene.Flying().SetSound([](int sound, int x, int y) {
        const client::PlayerPosition& player = client::ThePlayerPosition();
        const client::AudioSlots& audio = client::g_client.drivers.audio;
        if (audio.playAudioWave != nullptr)
            audio.playAudioWave(sound, static_cast<float>(x - player.x), static_cast<float>(y - player.y), 0.0f);
    });
}

}  // namespace

void StartWorldScene() { BindScene(world::render::TheScene()); }

void WorldSceneWeather() { world::render::TheScene().StepWeather(SceneFrame()); }

void DrawWorldScene() {
    world::render::WorldScene& scene = world::render::TheScene();
    world::render::FrameInput in = SceneFrame();
    // The view stands where the entities' frame pass put it (on the followed entity, scrolled by its
    // step); the roof over the player is cut away.
    const world::ViewState& view = world::TheView();
    const client::PlayerPosition& player = client::ThePlayerPosition();
    scene.SetOrigin(in.store, view.x, view.y, view.z);
    scene.SetScroll(view.scrollX, view.scrollY, view.scrollZ);
    scene.View().roofCutOff = in.store != nullptr ? in.store->RoofCutOff(in.map, player.x, player.y, player.level) : world::kNoCutOff;
    scene.View().hiddenFloor = client::Debug().viewMode ? 1 : 0;
    scene.Settings().sectorGrid = client::Debug().gridOverlay;
    scene.Settings().musicOn = client::Debug().musicEnabled;
    scene.Settings().editorOpen = world::TheEntityState().editorOpen;
    scene.Settings().propertyOverlay = EditorPropertyOverlay();
    static std::vector<world::render::EntityView> views;
    world::render::CollectViews(world::TheEntities(), &views);
    for (world::render::EntityView& v : views) in.entities.push_back(&v);
    scene.BuildDrawLists(in);
    scene.DrawWorld(in);
}

void WorldSceneLights() {
    world::render::FrameInput in = SceneFrame();
    const world::EntityState& state = world::TheEntityState();
    in.ownDead = state.ownDeath;
    in.ownFrozen = state.freezeTime > 0;
    world::render::TheScene().Lights(in);
}

void EnterLoginMap() {
    const protocol::ConnectionState& connection = protocol::Connection();
    client::PlacePlayerAtLoginStart();
    const client::PlayerPosition& player = client::ThePlayerPosition();
    world::WorldSession& session = world::TheWorld();
    session.SetGameDirectory(client::g_client.programDirectory);
    session.SetPlayerTile(player.x, player.y);
    session.EnterMap(connection.startMap, player.x, player.y, player.level);
}

void RunTransferPump() {
    const client::PlayerPosition& player = client::ThePlayerPosition();
    world::WorldSession& session = world::TheWorld();
    session.SetPlayerTile(player.x, player.y);
    // The console's "hayai" takes the pauses out of the transfer; "osoi" puts them back.
    session.SetPacingFactor(client::Debug().fastMapTransfer ? 0 : 1);
    session.Pump(protocol::WaitNowMs());
}

void SendGroundReport() {
    const client::PlayerPosition& player = client::ThePlayerPosition();
    world::TheWorld().SendGroundReport(player.x, player.y);
}

}  // namespace game
