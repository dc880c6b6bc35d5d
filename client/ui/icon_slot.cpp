#include "ui/icon_slot.h"

#include <algorithm>
#include <vector>

namespace ui {
namespace {

// Every slot alive, so a source that goes away can be taken out of the slots that hold it.
std::vector<IconSlot*>& LiveSlots() {
    static std::vector<IconSlot*> slots;
    return slots;
}

}  // namespace

IconSlot::IconSlot(Window* parent, const Region& rectangle) : FadePicture(parent, rectangle) {
    LiveSlots().push_back(this);
}

IconSlot::~IconSlot() {
    auto& slots = LiveSlots();
    slots.erase(std::remove(slots.begin(), slots.end(), this), slots.end());
}

void ForgetInSlots(const DragSource* source) {
    for (IconSlot* slot : LiveSlots())
        if (slot->held == source) {
            slot->held = nullptr;
            slot->SetPicture(0, 0);
        }
}

bool IconSlot::Accepts(DragSource* source) { return source != nullptr && source->GetDragId() < kQuickBarDragIdLimit; }

void IconSlot::Hold(DragSource* source) {
    held = source;
    int32_t width = 0, height = 0, bank = 0, picture = 0;
    if (held != nullptr && held->GetDragPicture(width, height, bank, picture))
        SetPicture(bank, picture);
    else
        SetPicture(0, 0);
}

bool IconSlot::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) {
    if (!Window::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
    if (code == kItemDrop) {
        // Reaches the slot only under the pointer. Claimed or not, the windows behind never see it.
        DragSource* source = CurrentDragSource();
        if (source != nullptr && Accepts(source)) Hold(source);
        StopSiblings(ParentWindow());
    } else if (code == kMouseDown) {
        pressed = true;
    } else if (code == kMouseUp && pressed) {
        pressed = false;
        if (visible && HitTest(Point(x, y))) OnClick();
    }
    return true;
}

void IconSlot::OnClick() {
    if (held == nullptr) return;
    if (LastButtons() == kRightButton) {
        held->Activate();
        OnUsed();
    } else {
        held = nullptr;
        SetPicture(0, 0);
        OnCleared();
    }
}

void IconSlot::Tick(float seconds) {
    // The held object's picture can change (an item stack used up, a spell learnt anew).
    int32_t width = 0, height = 0, b = 0, p = 0;
    if (held != nullptr && held->GetDragPicture(width, height, b, p)) SetPicture(b, p);
    FadePicture::Tick(seconds);
}

}  // namespace ui
