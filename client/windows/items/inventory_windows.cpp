/*
 * Keeps the player's inventory and equipment, shows them on the panel's inventory page and in the
 * equipment window, and turns clicks and drags there into item requests. The inventory and
 * equipment messages fill the file-scope state, then rebuild whichever windows are open and call
 * the belongingsChanged slot. Item slots are zero-based inside the windows, while every request
 * and StackSize take one-based slot numbers (index + 1). The page, the equipment window (a child
 * of the page) and the amount prompt are each opened at most once through their open functions.
 * They are tracked by file-scope pointers that their destructors clear.
 */
#include <algorithm>
#include <string>
#include <utility>

#include "core/client_state.h"
#include "data/game_data.h"
#include "data/item_descriptions.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "protocol/send_path.h"
#include "ui/desktop.h"
#include "ui/tooltips.h"
#include "windows/items/items.h"
#include "windows/items/upward_slots.h"
#include "world/entities/entity_list.h"
#include "world/render/entity_views.h"
#include "world/render/figure_drawing.h"

namespace items {

// ---- Windows of this file.

class ItemSlot : public ui::Window, public ui::DragSource {
public:
    // Places the slot in the grid by its zero-based index, as a kDraggingSlotSize square with a
    // tooltip of the same size. Rebuild later resizes both.
    ItemSlot(ui::Window* parent, int32_t index);
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override;
    // While something is dragged only the slot's 32 x 32 cell counts (its picture may be larger and
    // reach over its neighbours).
    bool HitTest(ui::Point local) const override {
        if (ui::CurrentDragSource() != nullptr)
            return local.x >= 0 && local.x < kDraggingSlotSize && local.y >= 0 && local.y < kDraggingSlotSize;
        return ui::Window::HitTest(local);
    }
    void Draw() override;
    bool GetDragPicture(int32_t& width, int32_t& height, int32_t& bank, int32_t& picture) override;
    void Activate() override;
    int32_t GetDragId() override { return ui::kFirstInventoryDragId + index; }
    // Size, picture and tooltip from the slot's item.
    void Rebuild();

    // Zero-based position in the inventory. Requests send index + 1, and the drag id is
    // kFirstInventoryDragId + index.
    int32_t index;
    ui::TooltipArea* tooltip = nullptr;
    // Set by a press inside the slot, so that only a release that follows such a press counts.
    bool pressed = false;
};

class InventoryPage : public ui::Window {
public:
    InventoryPage(ui::Window* parent, const ui::Region& area);
    ~InventoryPage() override;
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override;
    bool HitTest(ui::Point local) const override;
    void Draw() override;
    void Tick(float seconds) override;

    // One slot per inventory position, created in the constructor as children of the page.
    ItemSlot* slots[kInventorySlotCount] = {};
    ui::Button* characterView = nullptr;
    // The drag state seen at the last Tick, so the slots are resized only when a drag starts or
    // ends.
    bool wasDragging = false;
};

class WornSlot : public ui::Window {
public:
    WornSlot(ui::Window* parent, const ui::Region& area, int32_t equipmentId)
        : ui::Window(parent, area), equipmentId(equipmentId) {
        // The tooltip covers the whole slot, and Rebuild fills in its text.
        tooltip = new ui::TooltipArea(this, ui::Region(0, area.Width(), 0, area.Height()), "");
    }
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override;
    void Draw() override;
    void Rebuild();

    int32_t equipmentId;  // -1: the inspector
    // A copy of the worn item. Rebuild refreshes it for real slots, while the inspector's copy is
    // set by a right click on a worn slot.
    EquipmentSlot item;
    ui::TooltipArea* tooltip = nullptr;
    bool pressed = false;
};

// A child of the inventory page that rises above it and the panel: its clip is its own rectangle on
// the screen, not cut by the page's, and the page and panel count its area as theirs while it is open
// so that the pointer reaches it.
class EquipmentWindow : public ui::FrameWindow {
public:
    explicit EquipmentWindow(ui::Window* inventoryPage);
    ~EquipmentWindow() override;
    void Layout(const ui::Region& clip, const ui::Point& origin) override;
    void Rebuild();

    // Shown slot i stands for equipment id kEquipmentSlotIds[i].
    WornSlot* slots[kEquipmentSlotCountShown] = {};
    WornSlot* inspector = nullptr;
    ui::TextList* description = nullptr;
};

namespace {

// File-scope state: the item lists the messages fill, and the windows that exist at most once,
// whose pointers are nullptr while closed.
ItemSlots itemSlots;
Inventory inventory;
Equipment equipment;
InventoryPage* page = nullptr;
EquipmentWindow* equipmentWindow = nullptr;
AmountPrompt* amountPrompt = nullptr;

int32_t ItemTypeCount() { return static_cast<int32_t>(client::data::g_gameData.items.size()); }

void SendItemRequest(const uint8_t* bytes, size_t length) {
    protocol::SendPacket(protocol::channel::kItemRequest, length, bytes);
}

// Gives nullptr both for an index outside the inventory and for an empty position, so callers need
// only one test.
const InventorySlot* SlotAt(int32_t index) {
    if (index < 0 || index >= kInventorySlotCount) return nullptr;
    const InventorySlot& slot = inventory.slots[static_cast<size_t>(index)];
    return slot.present ? &slot : nullptr;
}

int32_t InventoryPictureOf(int32_t type) {
    const client::data::ItemType* item = client::data::ItemTypeByNumber(type);
    return item != nullptr ? item->inventoryPicture : 0;
}

// Maps the slot's numbered properties p[0] to p[4] onto the description's fields.
client::data::ItemInstance InstanceOf(const InventorySlot& slot) {
    client::data::ItemInstance instance;
    instance.customName = slot.custom;
    instance.quantity = slot.quantity;
    instance.itemType = slot.type;
    instance.charges = slot.p[0];
    instance.prefix = slot.p[1];
    instance.maximumDurability = slot.p[2];
    instance.suffix = slot.p[3];
    instance.durability = slot.p[4];
    return instance;
}

// With no newline, find gives npos and the whole text is kept. Otherwise only the first line is
// kept.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// An empty slot (type 0 or less) describes as empty text, which leaves its tooltip blank.
std::string DescribeEquipped(const EquipmentSlot& slot) {
    client::data::ItemInstance instance;
    instance.itemType = slot.type;
    instance.prefix = slot.prefix;
    instance.suffix = slot.suffix;
    instance.charges = slot.charges;
    instance.durability = slot.durability;
    instance.maximumDurability = slot.maximumDurability;
    return slot.type > 0 ? client::data::DescribeItem(instance) : std::string();
}

class PromptButton : public ui::Button {
public:
    PromptButton(AmountPrompt* prompt, const ui::Region& area, int32_t kind)
        : ui::Button(prompt, area), prompt(prompt), kind(kind) {}
    // Kind 0 resets the box to 1, kind 1 fills in the prompt's maximum, and kind 2 confirms with
    // the box's text.
    void OnClick() override {
        if (kind == 0) prompt->box->SetText("1");
        if (kind == 1) prompt->box->SetText(std::to_string(prompt->maximum));
        if (kind == 2) prompt->Confirm();
    }
    AmountPrompt* prompt;
    int32_t kind;
};

class AmountBox : public ui::EditBox {
public:
    AmountBox(AmountPrompt* prompt, const ui::Region& area) : ui::EditBox(prompt, area, kAmountDigits), prompt(prompt) {
        numericMode = ui::kNumericDigits;
    }
    // Enter in the box confirms, like the OK button.
    void OnEnter() override { prompt->Confirm(); }
    AmountPrompt* prompt;
};

// The player's own character, dressed as the world shows it, standing still and facing the viewer.
class CharacterView : public ui::Button {
public:
    using ui::Button::Button;
    void OnClick() override { ToggleEquipmentWindow(); }
    void Draw() override;
};

// Pictures of the figure (creature sheets) go through the window's clip like every other blit here.
int32_t BlitInView(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY, int32_t group,
                   int32_t number, int32_t mode, int32_t value) {
    // DrawBlit adds the window origin, while the figure routines pass screen positions, so the
    // origin is taken off first. The result is 0 whatever is drawn.
    const ui::DrawContext& context = ui::CurrentDrawContext();
    ui::DrawBlit(x - context.origin.x, y - context.origin.y, width, height, sourceX, sourceY, group, number, mode, value);
    return 0;
}

void CharacterView::Draw() {
    ui::Button::Draw();
    // Read every frame from the own character, so what it wears now is what shows.
    const world::Entity* own = world::TheEntities().Own();
    if (own == nullptr) return;
    world::render::EntityView still;
    world::render::StillViewOf(*own, true, &still);
    const bool dressed = world::render::IsDressedBody(still.body);
    // A player who keeps monsters out of sight does not see the own one either (as in the world).
    if (!dressed && client::g_client.player.noMonsters != 0) return;
    const ui::DrawContext context = ui::CurrentDrawContext();
    // The view's rectangle on the screen, cut by the window's clip. Nothing is drawn when the view
    // lies wholly outside it.
    ui::Region box(context.origin.x, context.origin.x + Width(), context.origin.y, context.origin.y + Height());
    box.ClipTo(context.clip);
    if (box.IsEmpty()) return;
    const client::DisplaySlots& display = client::g_client.drivers.display;
    // The driver cuts sprites only at a right and a bottom edge: the view's. The left and top edges
    // hold by the figure's place: one no taller than the foot's depth and no wider than the view
    // stays inside them.
    if (display.pushClipRegion != nullptr) display.pushClipRegion(box.right, box.bottom);
    const world::render::SpriteCalls calls{&BlitInView, display.stretchBlit, display.drawPC2};
    // The figure stands centred across the view, with its stand point on the foot line
    // kCharacterViewFootY below the view's top.
    const int ex = context.origin.x + Width() / 2 - world::render::kStandX;
    const int ey = context.origin.y + kCharacterViewFootY - world::render::kStandY;
    if (dressed)
        world::render::DrawDressedFigure(calls, still, ex, ey);
    else
        world::render::DrawCreatureBody(calls, still, ex, ey, 0);
    if (display.popClipRegion != nullptr) display.popClipRegion();
}

// The equipment window's close button. Toggling closes the open window and clears its pointer.
class EquipmentClose : public ui::Button {
public:
    using ui::Button::Button;
    void OnClick() override { ToggleEquipmentWindow(); }
};

}  // namespace

ItemSlots& ItemSlotsFor() { return itemSlots; }

// ---- Requests.

void SendUseItem(int32_t slot) {
    // Each request is a code byte followed by one-based slot numbers cast to a byte.
    const uint8_t bytes[2] = {kUseItem, static_cast<uint8_t>(slot)};
    SendItemRequest(bytes, sizeof bytes);
}
void SendMoveItem(int32_t from, int32_t to) {
    const uint8_t bytes[3] = {kMoveItem, static_cast<uint8_t>(from), static_cast<uint8_t>(to)};
    SendItemRequest(bytes, sizeof bytes);
}
void SendDropItem(int32_t slot) {
    const uint8_t bytes[2] = {kDropItem, static_cast<uint8_t>(slot)};
    SendItemRequest(bytes, sizeof bytes);
}
void SendDropAmount(int32_t slot, int32_t amount) {
    // The amount is clamped to 0..kLargestAmount before packing: -3 goes out as 0, and anything
    // above the cap goes out as kLargestAmount.
    uint8_t bytes[2 + protocol::kPacked23Bytes] = {kDropAmount, static_cast<uint8_t>(slot)};
    protocol::WritePacked23(static_cast<uint32_t>(std::clamp(amount, 0, kLargestAmount)), bytes + 2);
    SendItemRequest(bytes, sizeof bytes);
}
void SendRemoveEquipment(int32_t equipmentId) {
    const uint8_t bytes[2] = {kRemoveEquipment, static_cast<uint8_t>(equipmentId)};
    SendItemRequest(bytes, sizeof bytes);
}

// ---- State.

Inventory& TheInventory() { return inventory; }
Equipment& TheEquipment() { return equipment; }
void ResetItems() {
    inventory = Inventory();
    equipment = Equipment();
}

// Takes a one-based slot, so StackSize(1) reads index 0. An empty position gives 0, and a present
// item with quantity 0 or less counts as 1.
int32_t StackSize(int32_t slot) {
    const InventorySlot* s = SlotAt(slot - 1);
    return s == nullptr ? 0 : std::max(1, s->quantity);
}

void AskDropAmount(int32_t slot) {
    const int32_t count = StackSize(slot);
    // An empty slot has nothing to drop, so no prompt opens. The callback keeps the one-based slot
    // for the drop request.
    if (count <= 0) return;
    OpenAmountPrompt(count, [slot](int32_t amount) { SendDropAmount(slot, amount); });
}

ui::DragSource* InventoryDragSource(int32_t dragId) {
    // The inverse of ItemSlot::GetDragId. Ids outside the inventory, or any id while there is no
    // page, give nullptr.
    const int32_t index = dragId - ui::kFirstInventoryDragId;
    if (page == nullptr || index < 0 || index >= kInventorySlotCount) return nullptr;
    return page->slots[index];
}

int32_t EquippedType(int32_t equipmentId) {
    // Gives -1 both for an id outside the equipment and for an empty slot.
    if (equipmentId < 0 || equipmentId >= kEquipmentSlotCount) return -1;
    const int32_t type = equipment.slots[static_cast<size_t>(equipmentId)].type;
    return type > 0 ? type : -1;
}

// ---- The amount prompt.

AmountPrompt::AmountPrompt(ui::Window* parent, int32_t maximum, std::function<void(int32_t)> take)
    : ui::FrameWindow(parent, kAmountPromptRectangle, 0, kAmountPromptPicture),
      maximum(std::clamp(maximum, 0, kLargestAmount)),
      take(std::move(take)) {
    // The maximum has already been clamped to 0..kLargestAmount. The box starts at 1 and is
    // activated, so typing goes into it.
    box = new AmountBox(this, kAmountBox);
    box->SetText("1");
    new PromptButton(this, kAmountOneButton, 0);
    new PromptButton(this, kAmountAllButton, 1);
    new PromptButton(this, kAmountOkButton, 2);
    ui::Activate(box);
}

AmountPrompt::~AmountPrompt() {
    // Closed with its desktop (the game left): the next question must not reach for it.
    if (amountPrompt == this) amountPrompt = nullptr;
}

void AmountPrompt::Confirm() {
    // Digits only and at most seven of them: the number always fits.
    int32_t amount = 0;
    // Non-digits are skipped and each step is capped at kLargestAmount. With maximum 5, the text
    // 12 gives 12, and 5 is passed on. The text 0 gives 0, so nothing is taken, but the prompt
    // still closes.
    for (char c : box->GetText())
        if (c >= '0' && c <= '9') amount = std::min(amount * 10 + (c - '0'), kLargestAmount);
    amount = std::min(amount, maximum);
    if (amount > 0 && take) take(amount);
    // Cleared before closing, so the callback cannot run a second time.
    take = nullptr;
    ui::Close(this);
    if (amountPrompt == this) amountPrompt = nullptr;
}

AmountPrompt* OpenAmountPrompt(int32_t maximum, std::function<void(int32_t)> take) {
    ui::Window* desktop = ui::GetDesktop();
    // Without a desktop no prompt opens, and the callback is discarded.
    if (desktop == nullptr) return nullptr;
    // One question at a time: a new one replaces the one still open, which sends nothing.
    if (amountPrompt != nullptr) ui::Close(amountPrompt);
    amountPrompt = new AmountPrompt(desktop, maximum, std::move(take));
    return amountPrompt;
}

AmountPrompt* CurrentAmountPrompt() { return amountPrompt; }

// ---- Item slots and the inventory page.

ItemSlot::ItemSlot(ui::Window* parent, int32_t index)
    : ui::Window(parent, ui::Region(kFirstSlotX + kSlotStep * (index % kSlotsPerRow),
                                    kFirstSlotX + kSlotStep * (index % kSlotsPerRow) + kDraggingSlotSize,
                                    kFirstSlotY + kSlotStep * (index / kSlotsPerRow),
                                    kFirstSlotY + kSlotStep * (index / kSlotsPerRow) + kDraggingSlotSize)),
      index(index) {
    // Index i sits in column i % kSlotsPerRow and row i / kSlotsPerRow. Index kSlotsPerRow + 1
    // therefore sits one kSlotStep right of and one kSlotStep below the first cell.
    tooltip = new ui::TooltipArea(this, ui::Region(0, kDraggingSlotSize, 0, kDraggingSlotSize), "");
}

void ItemSlot::Rebuild() {
    const InventorySlot* slot = SlotAt(index);
    // During a drag, or for an empty position, the slot stays a kDraggingSlotSize square.
    // Otherwise it takes its picture's size.
    int32_t width = kDraggingSlotSize, height = kDraggingSlotSize;
    if (slot != nullptr && ui::CurrentDragSource() == nullptr) {
        const client::data::ItemPicture size = client::data::ItemPictureSize(InventoryPictureOf(slot->type));
        width = size.width;
        height = size.height;
    }
    // Keeps the current top-left corner, so only the size changes, and the tooltip follows the new
    // size.
    SetRectangle(ui::Region(left, left + width, top, top + height));
    tooltip->SetRectangle(ui::Region(0, width, 0, height));
    tooltip->text = slot != nullptr ? FirstLine(client::data::DescribeItem(InstanceOf(*slot))) : std::string();
}

bool ItemSlot::GetDragPicture(int32_t& width, int32_t& height, int32_t& bank, int32_t& picture) {
    const InventorySlot* slot = SlotAt(index);
    // Before the first inventory message a slot can always be picked up (the quick bar restores
    // items by their slots before the server has listed them).
    if (slot == nullptr && inventory.received) return false;
    const int32_t type = slot != nullptr ? slot->type : 0;
    const client::data::ItemPicture size = client::data::ItemPictureSize(InventoryPictureOf(type));
    width = size.width;
    height = size.height;
    bank = kItemPictureBank;
    picture = InventoryPictureOf(type);
    return true;
}

void ItemSlot::Activate() {
    // Using an item sends its one-based slot. An empty position sends nothing.
    if (SlotAt(index) != nullptr) SendUseItem(index + 1);
}

bool ItemSlot::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) {
    // When the base handler declines the event, the slot does nothing and passes the refusal on.
    if (!ui::Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
    if (code == ui::kItemDrop) {
        ui::DragSource* source = ui::CurrentDragSource();
        const int32_t id = source != nullptr ? source->GetDragId() : 0;
        // Drag ids from other sources fall outside 0..kInventorySlotCount, so those drops move
        // nothing.
        const int32_t from = id - ui::kFirstInventoryDragId;
        // Only the slot's top-left cell takes an item; its own slot or an occupied one takes nothing.
        if (from >= 0 && from < kInventorySlotCount && x < kDraggingSlotSize && y < kDraggingSlotSize &&
            from != index && SlotAt(index) == nullptr && SlotAt(from) != nullptr)
            SendMoveItem(from + 1, index + 1);
        // The drop is consumed even when nothing moves, and the other slots do not see it. For
        // example, dragging index 3 onto empty index 7 sends a move from 4 to 8.
        ui::SetHandled(true);
        ui::StopSiblings(ParentWindow());
    } else if (code == ui::kMouseDown && HitTest(ui::Point(x, y))) {
        pressed = true;
        // Only a left press on an occupied slot starts a drag.
        if (detail == ui::kLeftButton && SlotAt(index) != nullptr) BeginDrag();
    } else if (code == ui::kMouseUp && pressed) {
        pressed = false;
        // A right-button release over the slot, after a press there, uses the item.
        if (detail == ui::kRightButton && HitTest(ui::Point(x, y))) Activate();
    }
    return true;
}

void ItemSlot::Draw() {
    ui::Window::Draw();
    const InventorySlot* slot = SlotAt(index);
    if (slot == nullptr) return;
    ui::DrawBlit(0, 0, Width(), Height(), 0, 0, kItemPictureBank, InventoryPictureOf(slot->type), ui::kBlitKeyed, 0);
    // The count is drawn right-aligned over the picture, and only for stacks above one.
    if (slot->quantity > 1) {
        ui::TextStyle style;
        style.horizontalAlignment = ui::kTextAlignEnd;
        style.wordWrap = false;
        ui::DrawText(std::to_string(slot->quantity), ui::Region(0, Width(), 0, Height()), style);
    }
}

InventoryPage::InventoryPage(ui::Window* parent, const ui::Region& area) : ui::Window(parent, area) {
    // The slots are created first, then the character view. Each slot is then rebuilt, so its size
    // matches the current inventory.
    for (int32_t i = 0; i < kInventorySlotCount; ++i) slots[i] = new ItemSlot(this, i);
    characterView = new CharacterView(this, kCharacterViewArea);
    for (ItemSlot* slot : slots) slot->Rebuild();
}

InventoryPage::~InventoryPage() {
    if (page == this) page = nullptr;
    // The equipment window is a child and goes with the page.
    equipmentWindow = nullptr;
}

bool InventoryPage::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld,
                                bool localize) {
    if (!ui::Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
    // An item let go over the page's empty parts stays in the inventory.
    if ((code == ui::kItemDrop || code == ui::kMouseDown) && HitTest(ui::Point(x, y))) ui::SetHandled(true);
    return true;
}

void InventoryPage::Draw() {
    ui::Window::Draw();
    ui::DrawBlit(0, 0, Width(), Height(), 0, kInventoryPageSourceY, kInventoryPageBank, kInventoryPagePicture,
                 ui::kBlitOpaque, 0);
}

bool InventoryPage::HitTest(ui::Point local) const {
    if (ui::Window::HitTest(local)) return true;
    // The equipment window's area above and beside the page, less the corner the panel's right strip
    // keeps.
    if (equipmentWindow == nullptr) return false;
    const ui::Region& e = kEquipmentOnPage;
    // local.x > e.left - 1 makes the left edge inclusive, like the right and bottom edges.
    return local.x > e.left - 1 && local.x <= e.right && local.y >= e.top && local.y <= e.bottom &&
           (local.x < kEquipmentStripLeft || local.y < kEquipmentStripTop);
}

void InventoryPage::Tick(float) {
    // While something is dragged every slot is a plain 32 x 32 cell to drop on.
    const bool dragging = ui::CurrentDragSource() != nullptr;
    // Rebuilding only on a change means one pass when a drag starts and one when it ends, instead
    // of one every tick.
    if (dragging != wasDragging) {
        wasDragging = dragging;
        for (ItemSlot* slot : slots) slot->Rebuild();
    }
}

ui::Window* OpenInventoryPage(ui::Window* panel, const ui::Region& area) {
    // An existing page is returned whatever panel and area are passed.
    if (page == nullptr) page = new InventoryPage(panel, area);
    return page;
}

InventoryPage* CurrentInventoryPage() { return page; }

void RefreshInventoryPage() {
    if (page != nullptr)
        for (ItemSlot* slot : page->slots) slot->Rebuild();
}

// ---- The equipment window.

ui::Region EquipmentSlotArea(int32_t index) {
    // There are three slots per row. Index 4 is column 1, row 1, one kEquipmentSlotStep right of
    // and one step below the first slot.
    const int32_t x = kEquipmentSlotLeft + static_cast<int32_t>(kEquipmentSlotStep * (index % 3));
    const int32_t y = kEquipmentSlotTop + static_cast<int32_t>(kEquipmentSlotStep * (index / 3));
    return ui::Region(x, x + kEquipmentSlotSize, y, y + kEquipmentSlotSize);
}

void WornSlot::Rebuild() {
    // The inspector (-1) keeps the item a right click put there. A real slot copies its worn item,
    // or an empty one when its id is past kEquipmentSlotCount.
    if (equipmentId >= 0) {
        item = equipmentId < kEquipmentSlotCount ? equipment.slots[static_cast<size_t>(equipmentId)]
                                                 : EquipmentSlot();
    }
    tooltip->text = DescribeEquipped(item);
}

bool WornSlot::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld,
                                bool localize) {
    if (!ui::Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
    // The inspector only shows an item: drops and clicks on it do nothing.
    if (equipmentId < 0) return true;
    if (code == ui::kItemDrop) {
        ui::DragSource* source = ui::CurrentDragSource();
        const int32_t from = source != nullptr ? source->GetDragId() - ui::kFirstInventoryDragId : -1;
        // Dropping an inventory item here sends a use of it. SlotAt turns away the -1 of a missing
        // source and the ids of other sources.
        if (SlotAt(from) != nullptr) SendUseItem(from + 1);
        ui::SetHandled(true);
    } else if (code == ui::kMouseDown && HitTest(ui::Point(x, y))) {
        pressed = true;
    } else if (code == ui::kMouseUp && pressed) {
        pressed = false;
        // A release off the slot, or over an empty slot, does nothing.
        if (!HitTest(ui::Point(x, y)) || item.type <= 0) return true;
        // A right-button release copies the item into the inspector and its full description into
        // the text list. Any other release asks to take the item off.
        if (ui::LastButtons() == ui::kRightButton) {
            if (equipmentWindow != nullptr) {
                equipmentWindow->inspector->item = item;
                equipmentWindow->inspector->Rebuild();
                equipmentWindow->description->Clear();
                equipmentWindow->description->AddLine(DescribeEquipped(item));
            }
        } else {
            // Only a worn item can be taken off.
            SendRemoveEquipment(equipmentId);
        }
    }
    return true;
}

void WornSlot::Draw() {
    ui::Window::Draw();
    if (item.type <= 0) return;
    ui::DrawBlit(0, 0, Width(), Height(), 0, 0, kItemPictureBank, InventoryPictureOf(item.type), ui::kBlitKeyed, 0);
}

EquipmentWindow::EquipmentWindow(ui::Window* inventoryPage)
    : ui::FrameWindow(inventoryPage, kEquipmentOnPage, 0, kEquipmentPicture, /*transparent=*/true) {
    // The window stays where the page places it.
    movable = false;
    ui::ScrollPane* pane = new ui::ScrollPane(this, kEquipmentDescriptionPane);
    // The description list cannot be selected. Right clicks on worn slots fill it.
    description = new ui::TextList(pane, ui::Region(0, kEquipmentDescriptionWidth, 0, 0));
    description->selectable = false;
    // Shown slot i gets equipment id kEquipmentSlotIds[i]. The inspector gets -1, so it never
    // sends requests.
    for (int32_t i = 0; i < kEquipmentSlotCountShown; ++i)
        slots[i] = new WornSlot(this, EquipmentSlotArea(i), kEquipmentSlotIds[i]);
    inspector = new WornSlot(this, kInspectorSlot, -1);
    new EquipmentClose(this, kEquipmentCloseButton);
    // Filled once on opening. After that, OnEquipmentMessage rebuilds it.
    Rebuild();
}

EquipmentWindow::~EquipmentWindow() {
    if (equipmentWindow == this) equipmentWindow = nullptr;
}

void EquipmentWindow::Layout(const ui::Region& clip, const ui::Point& at) {
    ui::FrameWindow::Layout(clip, at);
    // Not cut by the page: the window stands over the panel's top edge.
    this->clip = ui::Region(at.x, at.x + Width(), at.y, at.y + Height());
    // The window's clip is its own screen rectangle, cut only to the screen.
    this->clip.ClipTo(ui::Region(0, ui::kScreenWidth, 0, ui::kScreenHeight));
}

void EquipmentWindow::Rebuild() {
    for (WornSlot* slot : slots) slot->Rebuild();
    inspector->Rebuild();
}

EquipmentWindow* CurrentEquipmentWindow() { return equipmentWindow; }

void ToggleEquipmentWindow() {
    // Toggles the window. An open window closes and its pointer is cleared at once. A closed one
    // opens only while the inventory page exists, as a child of the page.
    if (equipmentWindow != nullptr) {
        ui::Close(equipmentWindow);
        equipmentWindow = nullptr;
        return;
    }
    if (page == nullptr) return;
    equipmentWindow = new EquipmentWindow(page);
}

bool EquipmentWindowOpen() { return equipmentWindow != nullptr; }

// ---- Channels.

void OnInventoryMessage(uint8_t* payload, size_t length) {
    // The reader gets the number of item types in the game data. Afterwards the page's slots are
    // rebuilt, and the belongingsChanged slot, when set, is called.
    ReadInventory(payload, length, ItemTypeCount(), &inventory);
    RefreshInventoryPage();
    if (ItemSlotsFor().belongingsChanged != nullptr) ItemSlotsFor().belongingsChanged();
}

void OnEquipmentMessage(uint8_t* payload, size_t length) {
    // When the reader refuses the message, nothing further happens: no worn items are set, nothing
    // is rebuilt and no callback runs.
    if (!ReadEquipment(payload, length, ItemTypeCount(), &equipment)) return;
    // The own character wears what the message lists, in the world and in the character view alike.
    if (world::Entity* own = world::TheEntities().Own()) {
        // Equipment ids 0, 1, 2, 3, 5 and 7 feed the own entity's helmet, weapon, armour, shield,
        // gauntlets and boots. Any nonzero gender becomes 1.
        auto worn = [](int32_t id) { return equipment.slots[static_cast<size_t>(id)].type; };
        own->helmet = worn(0);
        own->weapon = worn(1);
        own->armour = worn(2);
        own->shield = worn(3);
        own->gauntlets = worn(5);
        own->boots = worn(7);
        own->gender = equipment.gender != 0 ? 1 : 0;
    }
    if (equipmentWindow != nullptr) equipmentWindow->Rebuild();
    if (ItemSlotsFor().belongingsChanged != nullptr) ItemSlotsFor().belongingsChanged();
}

}  // namespace items
