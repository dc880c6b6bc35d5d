// One character's picture at a screen point, through the display driver: the dressed figure (body
// and worn sprite layers in the order its facing puts them) or a creature's picture. The world draws
// every character with these; windows that show a character (the inventory's figure) use them too,
// so a figure looks the same wherever it stands.
#pragma once

#include <cstdint>

#include "drivers/display_driver.h"
#include "world/render/entity_view.h"

namespace world::render {

// The driver entries a character is drawn with; an empty entry skips what it would draw.
struct SpriteCalls {
    drivers::BlitFn blit = nullptr;
    drivers::StretchBlitFn stretchBlit = nullptr;
    drivers::DrawPC2Fn drawPC2 = nullptr;
};

// Sprites (figures and animated creatures) are drawn with their origin this far up-left of the
// entity point.
inline constexpr int kFigureOriginX = 96, kFigureOriginY = 152;
// What stands on a tile is centred on the tile's middle, this far right of and below the entity point.
inline constexpr int kStandX = 32, kStandY = 16;

// Body 0 and the shadow copy are dressed figures; every other body is a creature's picture.
inline bool IsDressedBody(int body) { return body == kFigureBody || body == kShadowCopyBody; }

// The dressed figure of `e` with its entity point at (ex, ey): the body sprite and the worn pictures
// (costume armour in place of the body and every other layer, a hood hiding a cloth helmet), each
// with its colour shift, named by the entity's animation and sprite direction.
void DrawDressedFigure(const SpriteCalls& calls, const EntityView& e, int ex, int ey);

// Where a creature's picture went; `drawn` is false when nothing shows (a body beyond the table, a
// monster type drawn invisible).
struct CreaturePicture {
    bool drawn = false;
    int x = 0, y = 0, width = 0, height = 0;
};
// A creature body of `e` (a body sheet, a wall or an item picture), with its monster type's size and
// blend; `huePhase` (0-kHueCycle) turns the colour of hue-cycling types.
CreaturePicture DrawCreatureBody(const SpriteCalls& calls, const EntityView& e, int ex, int ey, double huePhase);

// Steps of one full turn of the hue circle; the world's hue clock runs through them.
constexpr int kHueCycle = 512;

// A colour turned around the hue circle by `phase` of kHueCycle steps.
uint32_t TurnHue(uint32_t colour, double phase);

}  // namespace world::render
