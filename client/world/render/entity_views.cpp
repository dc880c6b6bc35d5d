/*
 * Turns entity-list records into the views the drawing reads. ViewOf rebuilds a view from scratch,
 * copying the fields shared by every kind and then the fields of the entity's kind. StillViewOf
 * strips motion, effects and speech from that view for a portrait, and CollectViews refills the
 * frame's vector. GiveBubble writes a marked speech string onto a character, and AddSplash creates
 * a scripted-animation entity at the top of a tile's stack.
 */
#include "world/render/entity_views.h"

#include <algorithm>

#include "data/game_data.h"
#include "world/entities/named_animation.h"

namespace world::render {
namespace {

// Only the low 16 bits of animMode reach the view's animationMode.
constexpr uint32_t kRunningStateMask = 0xFFFF;

// A scripted animation's picture of its current frame, with the frame's blend: codes 0 keyed, 1
// silhouette, 2 translucent (by the frame's value), 3 additive, 4 tinted.
void ScriptedPicture(const Entity& e, EntityView* v) {
    const client::data::Animation* a = client::data::AnimationByNumber(e.look);
    const int f = e.frame;
    // Nothing shows before the animation's start delay has run out.
    if (a == nullptr || e.delay > 0.0f || f < 0 || f >= static_cast<int>(client::data::kFramesPerSequence)) {
        v->width = v->height = 0;
        return;
    }
    const size_t i = static_cast<size_t>(f);
    v->imageGroup = a->imageGroup;
    v->look = a->imageNumber;
    v->width = a->width[i];
    v->height = a->height[i];
    // A negative frame width counts as 0. Column 3 of 40-pixel frames starts at source x 120.
    v->sourceX = a->sourceColumn[i] * std::max<int>(a->width[i], 0);
    v->sourceY = 0;
    // The frame's offsets are added on top of the step ViewOf copied.
    v->stepX += a->offsetX[i];
    v->stepY += a->offsetY[i];
    // Blend codes 0-4 become driver modes 1, 2, 4, 16 and 8; any other code draws as mode 1.
    static constexpr int kModes[] = {1, 2, 4, 16, 8};
    const int code = a->blendCode[i];
    v->blendMode = code >= 0 && code <= 4 ? kModes[code] : 1;
    // A translucent value is held within 2-254, so 255 becomes 254. A tinted frame passes its
    // value unchanged, and every other mode gets 0.
    v->blendValue = code == 2 ? std::clamp<int>(a->blendValue[i], 2, 254) : (code == 4 ? a->blendValue[i] : 0);
}

}  // namespace

void ViewOf(const Entity& e, bool own, EntityView* v) {
    *v = EntityView{};
    v->kind = static_cast<int>(e.kind);
    v->id = e.id;
    v->x = e.x;
    v->y = e.y;
    v->level = e.level;
    v->stepX = e.stepX;
    v->stepY = e.stepY;
    // The drawn lift includes the hover offset.
    v->liftNow = e.liftNow + e.hoverOffset;
    v->jitterX = e.jitterX;
    v->jitterY = e.jitterY;
    v->own = own;
    v->deadCopy = e.deadCopy;
    v->facing = static_cast<int>(e.facing & 7);
    v->frame = e.frame;
    v->animationFrame = e.frame;
    v->sheetX = e.frame;
    v->sheetY = e.frameBase;
    v->animationMode = static_cast<int>(e.animMode & kRunningStateMask);
    v->tint = e.tint;
    v->groundNow = e.groundNow;
    v->hp = e.hp;
    // Absent texts leave the view's strings empty.
    if (e.name) v->name = *e.name;
    if (e.title) v->title = *e.title;
    if (e.alignmentText) v->alignment = *e.alignmentText;
    v->hpMax = e.hpMax;
    if (e.bubble) v->bubble = *e.bubble;
    for (const AttachedEffect& a : e.effectsBack) v->effectsBack.push_back({a.number, a.frame, a.frameTime});
    for (const AttachedEffect& a : e.effectsFront) v->effectsFront.push_back({a.number, a.frame, a.frameTime});
    switch (e.kind) {
        case kGroundItem:
            v->itemType = e.look;
            v->picture = e.itemLook;
            v->itemAlt = e.itemAlt != 0;
            // A ground item goes by its type's name under the pointer.
            if (v->name.empty())
                if (const client::data::ItemType* type = client::data::ItemTypeByNumber(e.look)) v->name = type->name;
            break;
        case kCharacter:
        case kCorpse:
            v->body = e.look;
            // Player characters get monster type 0; only monster ids and corpses take it from
            // itemLook.
            v->monsterType = IsMonsterId(e.id) || e.kind == kCorpse ? e.itemLook : 0;
            v->gender = e.gender;
            v->spriteDirection = SpriteDirection(e.facing);
            // Dressed and hidden bodies build their sprite name from the figure; other bodies use
            // the entity's animation name, and an empty name becomes "stand".
            v->animationName = e.look == kDressedBody || e.look == kHiddenBody ? FigureSpriteName(e) : e.animName;
            if (v->animationName.empty()) v->animationName = "stand";
            v->worn = {e.weapon, e.armour, e.shield, e.gauntlets, e.boots, e.helmet};
            break;
        case kScriptedAnimation: ScriptedPicture(e, v); break;
        default:
            v->look = e.look;
            break;
    }
}

void StillViewOf(const Entity& e, bool own, EntityView* v) {
    ViewOf(e, own, v);
    v->stepX = v->stepY = v->liftNow = 0;
    v->jitterX = v->jitterY = 0;
    v->effectsBack.clear();
    v->effectsFront.clear();
    v->bubble.clear();
    if (!IsDressedBody(v->body)) return;
    v->facing = kFacingViewer;
    v->spriteDirection = SpriteDirection(kFacingViewer);
    // Frame 0 of the standing sprite named with the weapon suffix.
    v->animationName = std::string("stand") + WeaponSuffix(e);
    v->animationFrame = 0;
}

void CollectViews(const EntityList& list, std::vector<EntityView>* views) {
    views->clear();
    views->reserve(list.Count());
    list.ForEach([&](const Entity& e) {
        // Skipped entries mean the vector can hold fewer views than list.Count(), the size
        // reserved.
        if (IsNowhere(e) || e.removed == kRemovedMark || e.kind == kProjectile) return;
        views->emplace_back();
        ViewOf(e, list.IsOwn(&e), &views->back());
    });
}

bool GiveBubble(EntityList& list, uint8_t id, uint16_t attribute, const std::u16string& text, float timeUnits) {
    Entity* speaker = list.FindCharacter(id);
    if (speaker == nullptr) return false;
    // The header is byte 3 followed by the attribute, low byte first.
    std::string marked{'\x03', static_cast<char>(attribute & 0xFF), static_cast<char>(attribute >> 8)};
    for (const char16_t unit : text) {
        if (unit == 0) break;  // the driver reads up to the first zero unit
        // Each unit becomes two bytes, low byte first. With attribute 0x0102, the text "Hi" gives
        // 03 02 01 48 00 69 00 00 00.
        marked.push_back(static_cast<char>(unit & 0xFF));
        marked.push_back(static_cast<char>(unit >> 8));
    }
    // A closing zero unit: the text is read two bytes at a time up to it.
    marked.append(2, '\0');
    speaker->bubble = std::move(marked);
    speaker->bubbleTime = timeUnits;
    return true;
}

Entity* AddSplash(EntityList& list, const MapStore* store, int x, int y, int animation, int delay) {
    if (store == nullptr || !OnMap(x, y) || client::data::AnimationByNumber(animation) == nullptr) return nullptr;
    // Splashes need ids of their own only to be told apart while drawn (motion blur).
    static int32_t nextId = 0;
    Entity* e = list.CreateOther(kScriptedAnimation);
    // Ids run up to 0x7FFFFFFF and then wrap to 0.
    e->id = nextId = (nextId + 1) & 0x7FFFFFFF;
    e->look = animation;
    e->delay = static_cast<float>(delay);
    e->targetX = x;
    e->targetY = y;
    // The splash sits on the tile's stack height, held within levels 0-7.
    e->targetLevel = std::clamp(store->StackHeight(x, y), 0, kLevelCount - 1);
    Snap(*e);
    return e;
}

}  // namespace world::render
