// A slot that holds a dragged object (a quick-bar entry, a skill or spell slot): it shows the held
// object's picture, takes an object dropped on it, uses the held object on a right click and lets
// go of it on a left click.
#pragma once

#include "ui/controls.h"
#include "ui/drag_and_drop.h"

namespace ui {

class IconSlot : public FadePicture {
public:
    IconSlot(Window* parent, const Region& rectangle);
    ~IconSlot() override;

    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override;
    void Tick(float seconds) override;

    virtual void OnClick();
    // Whether a dropped object may be held here: by default anything a quick bar can hold.
    virtual bool Accepts(DragSource* source);
    virtual void OnCleared() {}
    virtual void OnUsed() {}

    void Hold(DragSource* source);
    DragSource* Held() const { return held; }

    DragSource* held = nullptr;
    bool pressed = false;
};

// Empties every slot that holds `source` (called when the source goes away).
void ForgetInSlots(const DragSource* source);

}  // namespace ui
