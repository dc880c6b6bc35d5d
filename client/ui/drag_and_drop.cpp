/*
 * Keeps one module-wide drag source and one pointer picture, which DrawPointerAt reads each frame
 * to draw either the dragged picture with a cross or the plain pointer. A drag lasts until
 * ReleaseDrag, SetDragSource, the source's destructor, or a frame in which the source returns no
 * picture.
 */
#include "ui/drag_and_drop.h"

#include "ui/draw_context.h"
#include "ui/icon_slot.h"

namespace ui {
namespace {

DragSource* dragSource = nullptr;
PointerPicture pointerPicture;

}  // namespace

DragSource::~DragSource() {
    // Clearing the pointer first means DrawPointerAt never asks a destroyed object for its
    // picture.
    if (dragSource == this) dragSource = nullptr;
    ForgetInSlots(this);
}

void DragSource::BeginDrag() { dragSource = this; }

DragSource* CurrentDragSource() { return dragSource; }
void SetDragSource(DragSource* source) { dragSource = source; }
void ReleaseDrag() { dragSource = nullptr; }

void SetPointerPicture(const PointerPicture& pointer) { pointerPicture = pointer; }
const PointerPicture& CurrentPointerPicture() { return pointerPicture; }

void DrawPointerAt(int32_t x, int32_t y) {
    // Screen coordinates, whatever window context was set last.
    SetScreenDrawContext();
    if (dragSource != nullptr) {
        int32_t width = 0, height = 0, bank = 0, picture = 0;
        if (dragSource->GetDragPicture(width, height, bank, picture)) {
            DrawBlit(x, y, width, height, 0, 0, bank, picture, kBlitKeyed, 0);
            // The cross is centred on the pointer: at (100, 50) it spans 94 to 106 across and 44
            // to 56 down.
            DrawBlit(x - kDragCrossOffset, y - kDragCrossOffset, kDragCrossSize, kDragCrossSize, 0, 0, kDragCrossBank,
                     kDragCrossPicture, kBlitKeyed, 0);
            return;
        }
        // The object went away (used up, moved by the server): the drag ends quietly.
        ReleaseDrag();
    }
    const PointerPicture& p = pointerPicture;
    DrawBlit(x - p.hotX, y - p.hotY, p.width, p.height, p.sourceX, p.sourceY, p.bank, p.picture, kBlitKeyed, 0);
}

}  // namespace ui
