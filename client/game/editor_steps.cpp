/*
 * Wires the map, spawn and script editors into the game. Each editor is built on its first use and
 * kept in a file-scope pointer. The spawn and script editors send through the protocol's send path
 * and print to the chat in the scene colour. InstallEditor puts the F9 toggles, the builder check,
 * the two incoming channels and the console's editor hooks into their tables. After that,
 * EditorPointerFrame runs each frame while the map editor is open: it steps the view, then paints
 * the tile under the pointer. The map editor's opened and closed services set the entity state's
 * editorOpen flag and open or close the editor windows.
 */
#include "game/editor_steps.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/client_state.h"
#include "core/debug_switches.h"
#include "data/game_data.h"
#include "game/console_commands.h"
#include "game/hotkeys.h"
#include "game/key_hooks.h"
#include "game/world_steps.h"
#include "game/player_position.h"
#include "protocol/channels.h"
#include "protocol/dispatch_table.h"
#include "protocol/send_path.h"
#include "protocol/wait_clock.h"
#include "ui/input_pass.h"
#include "windows/chat/chat_page.h"
#include "windows/editor/editor_windows.h"
#include "windows/editor/map_editor.h"
#include "windows/editor/spawn_script.h"
#include "world/entities/entity_state.h"
#include "world/entities/view.h"
#include "world/world_client.h"

namespace game {
namespace {

// Minimum gap between two view steps, in wait-clock milliseconds. This allows at most one tile
// step every 25 ms, which is 40 steps a second.
constexpr uint32_t kViewStepMs = 25;
// Scan codes of the arrow keys as KeyHeld takes them (up, down, left, right).
constexpr int32_t kScanUp = 200, kScanDown = 208, kScanLeft = 203, kScanRight = 205;

// Made by the first TheMapEditor call. MapEditorOpen checks it for null, so code that runs earlier
// sees the editor as closed.
std::unique_ptr<editor::MapEditor> mapEditor;
std::unique_ptr<editor::SpawnEditor> spawnEditor;
std::unique_ptr<editor::ScriptEditor> scriptEditor;

// Only a positive SendPacket result counts as sent; zero or a negative result reports failure to
// the editors.
bool Send(uint8_t channel, const uint8_t* payload, size_t length) { return protocol::SendPacket(channel, length, payload) > 0; }

editor::SpawnEditor& TheSpawnEditor() {
    // Built on first use, whether the first use is the F9 toggle or an incoming spawn entry.
    if (!spawnEditor) spawnEditor = std::make_unique<editor::SpawnEditor>(Send, [](const std::string& t) { chat::AddChatLine(t, kSceneChatColour); });
    return *spawnEditor;
}

editor::ScriptEditor& TheScriptEditor() {
    if (!scriptEditor) {
        // The error_code overload does not throw. When the directory cannot be read it yields an
        // empty path, so the editor gets an empty string.
        std::error_code error;
        const std::string here = std::filesystem::current_path(error).string();
        scriptEditor = std::make_unique<editor::ScriptEditor>(here, Send, [](const std::string& t) { chat::AddChatLine(t, kSceneChatColour); });
    }
    return *scriptEditor;
}

// Channel handlers: each passes the raw payload to its editor, building the editor if no window
// was opened yet.
void OnSpawnEntry(uint8_t* payload, size_t length) { TheSpawnEditor().OnSpawnEntry(payload, length); }
void OnScriptRecord(uint8_t* payload, size_t length) { TheScriptEditor().OnScriptRecord(payload, length); }

// The window gets callbacks for the current map, the player's tile and the clock. It reads them
// when it calls them, not when it is opened.
void ToggleSpawnEditor() {
    editor::ToggleSpawnWindow(
        TheSpawnEditor(), [] { return static_cast<int32_t>(world::TheWorld().CurrentMap()); },
        [](int32_t* x, int32_t* y) {
            *x = client::ThePlayerPosition().x;
            *y = client::ThePlayerPosition().y;
        },
        [] { return protocol::WaitNowMs(); });
}

void ToggleScriptEditor() { editor::ToggleScriptWindow(TheScriptEditor()); }
// Wait-clock time of the last view step. The unsigned subtraction in MoveView still gives the true
// gap when the clock wraps past zero.
uint32_t lastViewStep = 0;

void ChatLine(const std::string& text) { chat::AddChatLine(text, kSceneChatColour); }

// The view origin steps while the editor is open: by the arrow keys with key scrolling on, else by
// the pointer at the screen's edges.
void MoveView(const ui::MouseState& mouse) {
    const uint32_t now = protocol::WaitNowMs();
    if (now - lastViewStep < kViewStepMs) return;
    int dx = 0, dy = 0;
    // Each key adds a (dx, dy) pair. For example, Up and Right held together give (-1-? ) no: Up
    // gives (-1, -1) and Right gives (+1, -1), so together they make (0, -2), which the clamps
    // below cut to (0, -1).
    if (client::Debug().keyScrolling) {
        if (client::KeyHeld(kScanUp)) dx -= 1, dy -= 1;
        if (client::KeyHeld(kScanDown)) dx += 1, dy += 1;
        if (client::KeyHeld(kScanLeft)) dx -= 1, dy += 1;
        if (client::KeyHeld(kScanRight)) dx += 1, dy -= 1;
    } else {
        // Edge scrolling starts when the pointer touches the top row or left column, or when x is
        // at least 639 or y at least 478.
        if (mouse.y < 1) dx -= 1, dy -= 1;
        if (mouse.x < 1) dx -= 1, dy += 1;
        if (mouse.x >= 639) dx += 1, dy -= 1;
        if (mouse.y >= 478) dx += 1, dy += 1;
    }
    // Opposite keys cancel out, and same-direction keys still move only one tile.
    dx = std::clamp(dx, -1, 1);
    dy = std::clamp(dy, -1, 1);
    world::ViewState& view = world::TheView();
    const int level = mapEditor->Level();
    // With no step, the origin still moves when the view's level differs from the editor's chosen
    // level, so a level change takes effect at once. The timestamp is updated only when a move is
    // made.
    if (dx == 0 && dy == 0 && view.z == level) return;
    lastViewStep = now;
    // Both coordinates are kept within 0..511. For example, x 511 plus one step stays 511.
    world::MoveViewOrigin(std::clamp(view.x + dx, 0, 511), std::clamp(view.y + dy, 0, 511), level);
}

}  // namespace

// The service lambdas read the file-scope mapEditor. It is already assigned when they are
// installed, so they never see it empty.
editor::MapEditor& TheMapEditor() {
    if (!mapEditor) {
        mapEditor = std::make_unique<editor::MapEditor>(world::TheWorld(), client::g_client.programDirectory);
        editor::MapEditor::Services& services = mapEditor->ServiceSlots();
        services.chatLine = ChatLine;
        services.viewPosition = [](int* x, int* y, int* z) {
            // Back onto the own character, as the view stands when the editor is not open.
            const world::ViewState& view = world::TheView();
            *x = view.x;
            *y = view.y;
            *z = view.z;
        };
        // On opening, the scroll offsets are zeroed and the editor's level is taken from the
        // view's z before the windows open.
        services.opened = [] {
            world::TheEntityState().editorOpen = true;
            world::ViewState& view = world::TheView();
            view.scrollX = view.scrollY = view.scrollZ = 0.0f;
            mapEditor->ChooseLevel(view.z);
            editor::OpenEditorWindows(*mapEditor);
        };
        services.closed = [] {
            world::TheEntityState().editorOpen = false;
            editor::CloseEditorWindows();
        };
        services.ask = [](int32_t entry, editor::PropertyQuestion question) { editor::AskPropertyQuestion(*mapEditor, entry, question); };
    }
    return *mapEditor;
}

// Asking this never builds the editor.
bool MapEditorOpen() { return mapEditor && mapEditor->IsOpen(); }

// The floor and wall counts are read from the game data on every opening, not once.
void ToggleMapEditor() {
    editor::MapEditor& e = TheMapEditor();
    if (e.IsOpen()) {
        e.Close();
        return;
    }
    const client::data::GameData& data = client::data::g_gameData;
    e.SetFloorAndWallCounts(static_cast<int32_t>(data.floors.size()), static_cast<int32_t>(data.walls.size()));
    e.Open();
}

void InstallEditor() {
    client::HotkeySlots& keys = client::HotkeySlotsFor();
    // The F9 keys act only while the world reports a builder.
    keys.editorAccess = [] { return world::TheWorld().Builder(); };
    keys.openMapEditor = ToggleMapEditor;
    keys.openSpawnEditor = ToggleSpawnEditor;
    keys.openScriptEditor = ToggleScriptEditor;
    protocol::RegisterChannelHandler(protocol::channel::kSpawnEntry, OnSpawnEntry);
    protocol::RegisterChannelHandler(protocol::channel::kScriptRecord, OnScriptRecord);
    client::ConsoleOutput& console = client::ConsoleOutputFor();
    console.inMapEditor = MapEditorOpen;
    // Sector marks from the console are dropped while the editor is closed.
    console.setEditorSectorFlag = [](int32_t sector, uint8_t flag) {
        if (MapEditorOpen()) mapEditor->SetMark(sector, flag);
    };
}

// A static call, so recovering a backup does not build the editor.
void RecoverEditorBackup() { editor::MapEditor::RecoverAtStart(client::g_client.programDirectory, ChatLine); }

bool EditorPointerFrame(bool overInterface) {
    if (!MapEditorOpen()) return false;
    const ui::MouseState& mouse = ui::CurrentMouse();
    MoveView(mouse);
    // Once the editor was open at the frame's start, the frame belongs to it even if it is closed
    // by now; nothing is painted.
    if (!mapEditor->IsOpen()) return true;
    const bool over = overInterface || editor::OverEditorWindow(mouse.x, mouse.y);
    // Nothing is painted over the interface or an editor window, at or below kPaintLimitY, or with
    // neither button down. Returning true still keeps the pointer from walking.
    if (over || mouse.y >= editor::kPaintLimitY || (!mouse.left && !mouse.right)) return true;
    const world::ViewState& view = world::TheView();
    int tx = 0, ty = 0;
    // Pointer pixels become a tile through the view origin and its three scroll offsets.
    editor::TileUnderPointer(mouse.x, mouse.y, view.x, view.y, view.scrollX, view.scrollY, view.scrollZ, &tx, &ty);
    // The left button's state and Shift go to Paint, so a right-button drag arrives as left false.
    mapEditor->Paint(tx, ty, mouse.left, client::ShiftHeld());
    return true;
}

bool EditorPropertyOverlay() { return MapEditorOpen() && mapEditor->CurrentTool() == editor::Tool::kProperties; }

void CloseEditorAtQuit() {
    if (MapEditorOpen()) mapEditor->Close();
}

}  // namespace game
