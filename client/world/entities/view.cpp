/*
 * Holds the single view state and moves its origin. x and y are clamped to 0..kMapSide-1, but z is
 * not. The moved hook fires only when the clamped tile or level differs from the stored one.
 */
#include "world/entities/view.h"

#include <algorithm>

#include "world/map_store.h"

namespace world {
namespace {
ViewMovedHook g_viewMoved = nullptr;
}

ViewState& TheView() {
    static ViewState view;
    return view;
}

void SetViewMovedHook(ViewMovedHook hook) { g_viewMoved = hook; }

void MoveViewOrigin(int x, int y, int z) {
    ViewState& view = TheView();
    x = std::clamp(x, 0, kMapSide - 1);
    y = std::clamp(y, 0, kMapSide - 1);
    const bool moved = x != view.x || y != view.y || z != view.z;
    view.x = x;
    view.y = y;
    view.z = z;
    if (moved && g_viewMoved != nullptr) g_viewMoved(x, y, z);
}

}  // namespace world
