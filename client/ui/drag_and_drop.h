// Picking things up with the pointer: inventory items, skill and spell icons, quick-bar entries are
// DragSources. BeginDrag attaches one to the pointer; the next press anywhere becomes an ItemDrop at
// that point, which a slot under the pointer may claim (the desktop turns an unclaimed one into a
// drop on the ground). The drag ends with that press, when the source can no longer give a picture,
// or when the source is destroyed.
#pragma once

#include <cstdint>

namespace ui {

class DragSource {
public:
    DragSource() = default;
    DragSource(const DragSource&) = delete;
    DragSource& operator=(const DragSource&) = delete;
    // Releases the drag when this is the source, and empties every slot that holds it.
    virtual ~DragSource();

    // Attaches this object to the pointer.
    virtual void BeginDrag();
    // The picture to show under the pointer; false when the object can no longer be dragged.
    virtual bool GetDragPicture(int32_t& width, int32_t& height, int32_t& bank, int32_t& picture) = 0;
    // Uses the object (casts the spell, uses the skill or item).
    virtual void Activate() {}
    virtual int32_t Reserved() { return 0; }
    // What is dragged: an inventory slot is kInventoryDragIdBase + slot number.
    virtual int32_t GetDragId() = 0;
};

// Inventory slots drag with ids 1000-1099 (slot = id - 999).
inline constexpr int32_t kInventoryDragIdBase = 999;
inline constexpr int32_t kFirstInventoryDragId = 1000;
inline constexpr int32_t kLastInventoryDragId = 1099;
// Quick-bar slots take nothing at or above this id.
inline constexpr int32_t kQuickBarDragIdLimit = 1000000;

DragSource* CurrentDragSource();
void SetDragSource(DragSource* source);
void ReleaseDrag();

// The drag cross drawn centred on the pointer over a dragged picture.
inline constexpr int32_t kDragCrossBank = 0;
inline constexpr int32_t kDragCrossPicture = 120;
inline constexpr int32_t kDragCrossSize = 13;
inline constexpr int32_t kDragCrossOffset = 6;

// The pointer picture drawn without a drag: a sub-rectangle of a picture, its hot spot at the
// pointer's position.
struct PointerPicture {
    int32_t bank = 0;
    int32_t picture = 2;
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    int32_t width = 32;
    int32_t height = 32;
    int32_t hotX = 0;
    int32_t hotY = 0;
};
// The game may choose another pointer; the default one comes back with a default-built record.
void SetPointerPicture(const PointerPicture& pointer);
const PointerPicture& CurrentPointerPicture();

// Draws the pointer at (x, y): the dragged picture with the drag cross while a drag lasts (ending a
// drag whose source has no picture any more), else the pointer picture.
void DrawPointerAt(int32_t x, int32_t y);

}  // namespace ui
