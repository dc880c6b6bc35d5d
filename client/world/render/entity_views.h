// The drawing's view of the entity list: one EntityView per entity that is somewhere, refreshed
// each frame from the records the entity messages and the frame pass keep.
#pragma once

#include <string>
#include <vector>

#include "world/entities/entity.h"
#include "world/entities/entity_list.h"
#include "world/map_store.h"
#include "world/render/entity_view.h"
#include "world/render/figure_drawing.h"

namespace world::render {

// One entity as the drawing sees it; `own` for the own character.
void ViewOf(const Entity& e, bool own, EntityView* view);

// A still of a character for a portrait: nothing of its step, lift, effects or speech. A dressed
// figure stands facing the viewer in the first frame of its standing sprite (with the suffix its
// weapon gives the sprite name); a creature keeps the picture the world shows of it now.
inline constexpr int kFacingViewer = 5;
void StillViewOf(const Entity& e, bool own, EntityView* view);

// Views of every entity of the list that is somewhere (projectiles fly in the scene's own list).
// `views` keeps its storage from frame to frame.
void CollectViews(const EntityList& list, std::vector<EntityView>* views);

// A speech or emote bubble for player `id`: the first player figure with that id on the map keeps it
// as a marked UTF-16 text (byte 3, the 16-bit charset attribute, the units) for `timeUnits`; false
// when there is no such figure.
bool GiveBubble(EntityList& list, uint8_t id, uint16_t attribute, const std::u16string& text, float timeUnits);

// A rain splash: scripted animation `animation` on the top of the tile's stack, starting after
// `delay`; nullptr (nothing made) for a tile off the map or an animation the table lacks.
Entity* AddSplash(EntityList& list, const MapStore* store, int x, int y, int animation, int delay);

}  // namespace world::render
