/*
 * Connects the magic family to the rest of the game. InstallMagic registers the magic channels and
 * fills the family's slots with closures over the panel's vitals, the entity list, the inventory
 * and the equipment. It then hooks the end of skill attempts and wraps the quick bar's look-ups:
 * spells and skills resolve here, and other ids fall back to the items' versions installed
 * earlier. OpenMagicScreen and CloseMagicScreen add and remove the pages and prompt windows.
 * RunRightClickAction turns a fresh right click in the world into a target for the current action.
 */
#include "game/magic_steps.h"

#include "game/hotkeys.h"
#include "game/plugins.h"
#include "game/status_lines.h"
#include "windows/magic/magic_actions.h"
#include "windows/magic/magic_pages.h"
#include "windows/magic/magic_state.h"
#include "windows/magic/magic_windows.h"
#include "windows/magic/skill_windows.h"
#include "windows/magic/upward_slots.h"
#include "windows/items/items.h"
#include "data/game_data.h"
#include "data/objects_file.h"
#include "windows/panel/character_record.h"
#include "windows/panel/main_panel.h"
#include "world/entities/entity_list.h"
#include "world/entities/view.h"
#include "world/walking/movement_control.h"
#include "ui/input_pass.h"

namespace game {
namespace {

namespace walking = world::walking;

// The equipment id of the weapon hand.
constexpr size_t kWeaponHand = 1;

// The own tile and the view window: a click there means nothing to aim at.
bool AimsAtOwnTile(const walking::RightClick& click, const world::Entity& own) {
    // A click on an entity is judged by where that entity stands. The own entity always counts as
    // the own tile; another entity counts when it is on the player's x, y and level. When the
    // click had no entity, or the entity is not found, only the click's x and y are compared,
    // without the level.
    if (click.hasEntity) {
        const world::Entity* e = world::TheEntities().Find(click.entityKind, click.entityId);
        if (e == world::TheEntities().Own()) return true;
        if (e != nullptr) return e->x == own.x && e->y == own.y && e->level == own.level;
    }
    return click.x == own.x && click.y == own.y;
}

}  // namespace

void InstallMagic() {
    magic::RegisterMagicChannels();
    magic::SetLevelsChangedHook(magic::RefreshPages);
    magic::MagicSlots& slots = magic::MagicSlotsFor();
    slots.statusLine = [](const std::string& text) { ui::ShowStatusLine(text); };
    slots.currentAction = [] { return client::CurrentAction(); };
    slots.setCurrentAction = [](int32_t action) { client::SetCurrentAction(action); };
    slots.currentMana = [] { return panel::TheVitals().mana; };
    slots.ownPlayerId = [] { return world::TheEntities().OwnSlot(); };
    slots.loadPlugin = [](const std::string& name) { client::LoadPlugin(name); };
    slots.openExtension = [](const std::string& name) { magic::OpenSkillWindowExtension(name); };
    slots.openTrade = [](int32_t playerId) { items::OpenTrade(playerId); };
    slots.inventoryItemType = [](int32_t slot) {
        const items::Inventory& inventory = items::TheInventory();
        // 1-based slot; a slot out of range or an empty slot gives type 0.
        if (slot < 1 || slot > items::kInventorySlotCount) return 0;
        const items::InventorySlot& held = inventory.slots[static_cast<size_t>(slot - 1)];
        return held.present ? held.type : 0;
    };
    // A spellbook in the weapon hand gives its spell (the suffix) its level (the prefix).
    slots.heldBookLevel = [](int32_t spell) {
        const items::EquipmentSlot& hand = items::TheEquipment().slots[kWeaponHand];
        const client::data::ItemType* type = client::data::ItemTypeByNumber(hand.type);
        // Gives -1 unless the weapon hand holds a known spellbook whose suffix equals `spell`. For
        // example, a spellbook with suffix 12 and prefix 3 gives level 3 for spell 12 and -1 for
        // any other spell.
        if (type == nullptr || type->typeCode != client::data::item_code::kSpellbook || hand.suffix != spell) return -1;
        return hand.prefix;
    };
    slots.equipmentSpellBonus = [](int32_t spell) {
        int32_t bonus = 0;
        // Every worn item whose type grants levels to this spell adds them, so two items that each
        // add 2 to spell 5 give 4. A type with spellBonusSpell 0 grants nothing, so spell 0 never
        // matches.
        for (const items::EquipmentSlot& worn : items::TheEquipment().slots) {
            const client::data::ItemType* type = client::data::ItemTypeByNumber(worn.type);
            if (type != nullptr && type->spellBonusSpell != 0 && type->spellBonusSpell == spell) bonus += type->spellBonusLevels;
        }
        return bonus;
    };
    // "You successfully ..." and "You fail to ..." end an attempt; crafting then makes the next one.
    ui::SetSkillEndHook(magic::SkillAttemptEnded);

    client::HotkeySlots& keys = client::HotkeySlotsFor();
    keys.openSpellGrid = [] { magic::OpenSpellGrid(); };
    keys.openMagicBook = [] { magic::OpenMagicBook(); };
    keys.openSkillsList = [] { magic::OpenSkillsList(); };
    // The quick bar holds spells, skills and inventory items alike: the items' look-up (installed
    // before this) answers for every id that is no spell or skill.
    static ui::DragSource* (*itemSource)(int32_t) = nullptr;
    static bool (*itemsReady)() = nullptr;
    // The lambdas cannot capture, so the item look-ups present at this call are kept in statics.
    // Whatever the slots held before InstallMagic is what the wrappers fall back to.
    itemSource = keys.dragSourceFor;
    itemsReady = keys.quickBarObjectsReady;
    keys.dragSourceFor = [](int32_t dragId) -> ui::DragSource* {
        // Ids strictly between kSpellDragIdBase and kSkillDragIdBase + kIconDragIdSpan go to the
        // magic icons. Every other id falls through to the items' look-up, or gives null when
        // there is none.
        if (dragId > magic::kSpellDragIdBase && dragId < magic::kSkillDragIdBase + magic::kIconDragIdSpan)
            return magic::IconForDragId(dragId);
        return itemSource != nullptr ? itemSource(dragId) : nullptr;
    };
    // Ready once the spell levels have arrived and the items agree; with no items' check kept, the
    // spells alone decide.
    keys.quickBarObjectsReady = [] { return magic::TheLevels().spellsReceived && (itemsReady == nullptr || itemsReady()); };
    // Without an own entity nothing is used. The target is the own entity on its own tile. An
    // action in neither the spell nor the skill range is ignored, and a skill is passed as its
    // index counted from kFirstSkillAction.
    keys.useActionOnSelf = [](int32_t action) {
        const world::Entity* own = world::TheEntities().Own();
        if (own == nullptr) return;
        magic::ActionTarget target;
        target.hasEntity = true;
        target.entityKind = own->kind;
        target.entityId = own->id;
        target.hasLocation = true;
        target.x = own->x;
        target.y = own->y;
        target.level = own->level;
        if (action >= magic::kFirstSpellAction && action <= magic::kLastSpellAction)
            magic::CastSpell(action, target);
        else if (action >= magic::kFirstSkillAction && action <= magic::kLastSkillAction)
            magic::UseSkill(action - magic::kFirstSkillAction, target);
    };
}

void OpenMagicScreen(ui::Window* desktop) {
    panel::MainPanel* mainPanel = panel::CurrentPanel();
    // Each page is made only when none exists, so a second call adds no page; without a panel only
    // the prompt note is opened.
    if (mainPanel != nullptr && magic::CurrentSpellPage() == nullptr)
        panel::SetPage(panel::kSpellsTab, new magic::SpellPage(mainPanel, panel::kPageArea));
    if (mainPanel != nullptr && magic::CurrentSkillPage() == nullptr)
        panel::SetPage(panel::kSkillsTab, new magic::SkillPage(mainPanel, panel::kPageArea));
    magic::OpenPromptNote(desktop);
}

void CloseMagicScreen() {
    if (magic::CraftingWindow* crafting = magic::CurrentCraftingWindow()) ui::Close(crafting);
    if (magic::PromptNote* note = magic::CurrentPromptNote()) ui::Close(note);
    // After its windows close, the target prompt goes back to a default-constructed one.
    magic::ThePrompt() = magic::TargetPrompt();
}

void RunRightClickAction() {
    walking::MovementState& movement = walking::TheMovement();
    // Acts only on the frame the right button went down, and only with a recorded click.
    if (!movement.rightNewPress || !movement.rightClick.set) return;
    walking::RightClick click = movement.rightClick;
    // The click is consumed before any test below, so a rejected click is not tried again on a
    // later frame.
    movement.rightClick = walking::RightClick();
    const world::Entity* own = world::TheEntities().Own();
    if (own == nullptr || AimsAtOwnTile(click, *own)) return;
    // The player must stand inside the drawn window of tiles (a teleport may have left the view behind).
    if (!magic::LocationTargetable(own->x, own->y, own->level)) return;
    // The screen position comes from the pointer this frame, not from the recorded click.
    const ui::MouseState& mouse = ui::CurrentMouse();
    magic::ActionTarget target;
    target.hasEntity = click.hasEntity;
    target.entityKind = click.entityKind;
    target.entityId = click.entityId;
    target.hasLocation = true;
    target.x = click.x;
    target.y = click.y;
    target.level = click.level;
    target.screenX = mouse.x;
    target.screenY = mouse.y;
    // The location is always marked valid, the entity only when the click had one;
    // UseCurrentActionOnTarget then uses the current action or answers the target prompt.
    magic::UseCurrentActionOnTarget(target);
}

}  // namespace game
