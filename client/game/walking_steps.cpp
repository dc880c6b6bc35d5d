/*
 * Connects the own character's walking to the pointer, the world drawing and the hotkeys.
 * InstallWalking fills the movement, hotkey and panel slots with closures that read the entity
 * list each time they are called. In each frame, RunPointerInWorld turns the mouse into a
 * PointerFrame with press edges and records whether an interface or dialog holds the pointer.
 * RunHoverSelection depends on that record to pick the hovered entity, and RunMovement then
 * advances the movement.
 */
#include "game/walking_steps.h"

#include <cstdint>
#include <string>

#include "core/client_state.h"
#include "game/hotkeys.h"
#include "game/key_hooks.h"
#include "game/plugins.h"
#include "game/status_lines.h"
#include "ui/dialog_layer.h"
#include "ui/input_pass.h"
#include "windows/panel/upward_slots.h"
#include "world/entities/entity_list.h"
#include "world/entities/entity_state.h"
#include "world/entities/view.h"
#include "world/render/scene_client.h"
#include "world/walking/movement_control.h"

namespace game {
namespace {

namespace walking = world::walking;

// Button states from the previous RunPointerInWorld call; a press is reported only in the frame a
// button changes from up to held.
bool lastLeft = false, lastRight = false;
// The right button's state one call before lastRight, which the hotkeys read through
// rightHeldLastFrame.
bool rightHeldBefore = false;
// Starts true, so RunHoverSelection selects nothing until a pointer pass has run.
bool pointerOverInterface = true;

// The tile under a screen point as the world drawing placed the tiles.
walking::Tile TileOnScreen(int32_t x, int32_t y) {
    walking::Tile tile;
    world::render::TileUnder(x, y, &tile.x, &tile.y);
    return tile;
}

// A dialog of the dialog layer under the pointer takes it, as a window of the desktop does.
bool OverDialog(int32_t x, int32_t y) {
    for (const ui::Dialog* dialog : ui::OpenDialogs())
        if (dialog != nullptr && dialog->Contains(x, y)) return true;
    return false;
}

// When the world drawing's hover test names no entity of the list, the figure standing on the tile
// under the pointer (or else the last item lying there) wins.
void HoverAtPointerTile() {
    const ui::MouseState& mouse = ui::CurrentMouse();
    // Rows at or below the world view's bottom edge have no tile to search.
    if (mouse.y >= walking::kWorldViewBottom) return;
    const world::EntityList& list = world::TheEntities();
    const world::Entity* own = list.Own();
    if (own == nullptr) return;
    const walking::Tile tile = TileOnScreen(mouse.x, mouse.y);
    const world::Entity* figure = nullptr;
    const world::Entity* item = nullptr;
    list.ForEach([&](const world::Entity& e) {
        // Entities match on their target tile and on the own figure's target level; those that are
        // nowhere are skipped.
        if (world::IsNowhere(e) || e.targetX != tile.x || e.targetY != tile.y || e.targetLevel != own->targetLevel) return;
        // The first other character is kept, while each matching ground item or gate overwrites
        // item, so the last one wins; a figure beats any item.
        if (e.kind == world::kCharacter && !list.IsOwn(&e) && figure == nullptr) figure = &e;
        if (e.kind == world::kGroundItem || e.kind == world::kGate) item = &e;
    });
    if (figure != nullptr)
        walking::HoverSelect(*figure, false);
    else if (item != nullptr)
        walking::HoverSelect(*item, true);
}

}  // namespace

void InstallWalking() {
    walking::MovementSlots& slots = walking::TheMovementSlots();
    slots.pluginActive = [] { return client::PluginActive(); };
    slots.tabHeld = [] { return client::KeyHeld(client::scan::kTab); };
    slots.statusLine = [](const std::string& text) { ui::ShowStatusLine(text); };
    // The weapon the own figure is drawn with stands for the equipment's weapon hand.
    slots.weaponObject = [] {
        const world::Entity* own = world::TheEntities().Own();
        // Gives -1 when there is no own figure or its weapon number is not positive.
        return own != nullptr && own->weapon > 0 ? own->weapon : -1;
    };

    client::HotkeySlots& keys = client::HotkeySlotsFor();
    keys.groundItemAtFeet = [](int32_t* x, int32_t* y) {
        const world::EntityList& list = world::TheEntities();
        const world::Entity* own = list.Own();
        if (own == nullptr) return false;
        const world::Entity* last = nullptr;
        list.ForEach([&](const world::Entity& e) {
            // Matches the current position and level rather than the target, and keeps the last
            // match in list order.
            if (e.kind == world::kGroundItem && e.x == own->x && e.y == own->y && e.level == own->level) last = &e;
        });
        // x and y are written only when an item was found.
        if (last == nullptr) return false;
        *x = last->x;
        *y = last->y;
        return true;
    };
    keys.paralysed = [] { return world::TheEntityState().freezeTime > 0.0f; };
    keys.toggleHoverLabel = [] {
        bool& shown = world::render::TheScene().Settings().hoverLabel;
        shown = !shown;
    };
    keys.standingStill = [] {
        const world::Entity* own = world::TheEntities().Own();
        // Still means that no step is under way and no walk order is pending.
        return own != nullptr && !walking::StepInProgress(*own) && !walking::TheMovement().order.walking;
    };
    keys.rightHeldLastFrame = [] { return rightHeldBefore; };
    keys.ownPlayerName = [] {
        const std::optional<std::string>& name = world::ThePlayerNames().Name(world::TheEntities().OwnSlot());
        // An empty string when the own slot has no name.
        return name.value_or(std::string());
    };

    panel::PanelSlotsFor().ownCharacterExists = [] { return world::TheEntities().Own() != nullptr; };
}

void RunPointerInWorld(bool overInterface) {
    const ui::MouseState& mouse = ui::CurrentMouse();
    walking::PointerFrame pointer;
    // A dialog under the pointer counts as interface as well.
    overInterface = overInterface || OverDialog(mouse.x, mouse.y);
    pointer.windowTookPointer = overInterface;
    pointer.x = mouse.x;
    pointer.y = mouse.y;
    const walking::Tile tile = TileOnScreen(mouse.x, mouse.y);
    pointer.tileX = tile.x;
    pointer.tileY = tile.y;
    pointer.leftHeld = mouse.left;
    pointer.rightHeld = mouse.right;
    pointer.leftDown = mouse.left && !lastLeft;
    pointer.rightDown = mouse.right && !lastRight;
    // Must be read before lastRight is overwritten below, or it would equal this frame's state.
    rightHeldBefore = lastRight;
    lastLeft = mouse.left;
    lastRight = mouse.right;
    walking::PointerInWorld(pointer);
    // Kept for the RunHoverSelection call that follows in the same frame.
    pointerOverInterface = overInterface;
}

void RunHoverSelection() {
    if (pointerOverInterface) return;
    const world::EntityList& list = world::TheEntities();
    const world::Entity* own = list.Own();
    if (own == nullptr) return;
    const world::render::Hover& hover = world::render::HoveredThisFrame();
    const world::Entity* winner =
        hover.kind >= 0 ? list.Find(static_cast<uint32_t>(hover.kind), hover.id) : nullptr;
    if (winner == nullptr) {
        HoverAtPointerTile();
        return;
    }
    // A hovered entity on another target level is ignored without trying the tile fallback.
    if (winner->targetLevel != own->targetLevel) return;
    walking::HoverSelect(*winner, winner->kind == world::kGroundItem || winner->kind == world::kGate);
}

void RunMovement(float factor) {
    walking::MovementFrame(client::MovementBits(), client::HoldPosition(), factor);
}

}  // namespace game
