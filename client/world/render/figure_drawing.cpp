// A dressed figure: the body and the worn pictures as sprite layers at one origin, in the order its
// facing puts them, and the light its worn items give together.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/game_data.h"
#include "world/render/figure_drawing.h"
#include "world/render/world_scene.h"

namespace world::render {
namespace {

// Layer values index pictures, colours and kArchiveOf; kPair is only a marker in kOrders and is
// never drawn itself.
enum Layer { kBodyLayer, kGauntletLayer, kBootLayer, kArmourLayer, kCapeLayer, kWeaponLayer, kHelmetLayer, kShieldLayer, kPair };

// Layer numbers of the sprite archives the worn pictures are kept in.
constexpr int kArchiveOf[] = {0, 1, 1, 2, 2, 3, 5, 6};

// First drawn lies underneath; "pair" is boots and armour in the order the armour asks for.
constexpr Layer kOrders[8][7] = {
    {kWeaponLayer, kBodyLayer, kGauntletLayer, kPair, kCapeLayer, kHelmetLayer, kShieldLayer},  // 0
    {kShieldLayer, kBodyLayer, kGauntletLayer, kPair, kCapeLayer, kHelmetLayer, kWeaponLayer},  // 1
    {kShieldLayer, kBodyLayer, kWeaponLayer, kGauntletLayer, kPair, kCapeLayer, kHelmetLayer},  // 2
    {kBodyLayer, kGauntletLayer, kPair, kCapeLayer, kWeaponLayer, kHelmetLayer, kShieldLayer},  // 3
    {kShieldLayer, kBodyLayer, kWeaponLayer, kGauntletLayer, kPair, kCapeLayer, kHelmetLayer},  // 4
    {kBodyLayer, kGauntletLayer, kPair, kCapeLayer, kHelmetLayer, kWeaponLayer, kShieldLayer},  // 5
    {kWeaponLayer, kBodyLayer, kGauntletLayer, kPair, kCapeLayer, kHelmetLayer, kShieldLayer},  // 6
    {kShieldLayer, kBodyLayer, kGauntletLayer, kPair, kCapeLayer, kHelmetLayer, kWeaponLayer},  // 7
};

// The type code a helmet must have for a hooded armour to hide it.
constexpr int kHelmetTypeCode = 15;
// The personal light joins only when no worn item sets a light kind; every light placed here uses
// alpha 160.
constexpr double kPersonalLightRadius = 5.5;
constexpr int kPersonalLightGrey = 70;
constexpr int kCarriedLightAlpha = 160;

}  // namespace

void DrawDressedFigure(const SpriteCalls& calls, const EntityView& e, int ex, int ey) {
    using client::data::ItemType;
    using client::data::ItemTypeByNumber;
    // Without drawPC2 nothing is drawn.
    if (calls.drawPC2 == nullptr) return;
    const ItemType* worn[kWornCount] = {};
    // Zero entries skip the lookup; an unknown type gives nullptr and so no picture.
    for (int k = 0; k < kWornCount; ++k) worn[k] = e.worn[k] != 0 ? ItemTypeByNumber(e.worn[k]) : nullptr;
    // For gender 1, an alternate call returns maximumDamage when it is non-zero. The weapon passes
    // false, so it always uses wornPicture.
    auto picture = [&](const ItemType* item, bool alternate) -> int {
        if (item == nullptr) return 0;
        if (alternate && e.gender == 1 && item->maximumDamage != 0) return item->maximumDamage;
        return item->wornPicture;
    };
    int pictures[8] = {};
    uint32_t colours[8] = {};
    // The body picture is gender + 1, or 0 for the shadow copy, which is still drawn.
    pictures[kBodyLayer] = e.body == kShadowCopyBody ? 0 : e.gender + 1;
    colours[kBodyLayer] = e.tint;
    const ItemType* armour = worn[kArmour];
    const bool costume = armour != nullptr && armour->fullCostume != 0;
    // A costume sets only the body layer. All other layers stay 0 and are skipped, and the body
    // keeps only the entity's tint.
    if (costume) {
        pictures[kBodyLayer] = picture(armour, true);
        // The body layer is the costume's worn picture, kept in the armour's archive.
    } else {
        pictures[kGauntletLayer] = picture(worn[kGauntlets], true);
        pictures[kBootLayer] = picture(worn[kBoots], true);
        pictures[kArmourLayer] = picture(armour, true);
        pictures[kCapeLayer] = armour != nullptr ? armour->capePicture : 0;
        pictures[kWeaponLayer] = picture(worn[kWeapon], false);
        pictures[kHelmetLayer] = picture(worn[kHelmet], true);
        pictures[kShieldLayer] = picture(worn[kShield], true);
        // A hooded armour hides a helmet whose type code is 15.
        if (armour != nullptr && armour->hood != 0 && worn[kHelmet] != nullptr && worn[kHelmet]->typeCode == kHelmetTypeCode)
            pictures[kHelmetLayer] = 0;
        // The armour and cape layers both take the armour's colour shift.
        const ItemType* colourOf[8] = {nullptr, worn[kGauntlets], worn[kBoots], armour, armour, worn[kWeapon], worn[kHelmet], worn[kShield]};
        for (int l = 1; l < 8; ++l)
            if (const ItemType* item = colourOf[l]; item != nullptr && (item->colourShift[0] | item->colourShift[1] | item->colourShift[2]) != 0)
                colours[l] = uint32_t(item->colourShift[0]) << 16 | uint32_t(item->colourShift[1]) << 8 | item->colourShift[2];
    }
    char name[48];
    // For example "walk" facing direction 3 gives "walkDIR3"; snprintf cuts the name at 47
    // characters.
    std::snprintf(name, sizeof name, "%sDIR%d", e.animationName.c_str(), e.spriteDirection);
    const int x = ex - kFigureOriginX, y = ey - kFigureOriginY;
    auto draw = [&](Layer layer) {
        // Layers with picture 0 are skipped, except the shadow copy's body, which is drawn with
        // picture 0.
        if (pictures[layer] == 0 && !(layer == kBodyLayer && e.body == kShadowCopyBody)) return;
        // A costume body comes from the armour archive, 2.
        const int archive = costume && layer == kBodyLayer ? kArchiveOf[kArmourLayer] : kArchiveOf[layer];
        const bool tinted = colours[layer] != 0;
        calls.drawPC2(x, y, archive, pictures[layer], name, e.animationFrame, tinted ? drivers::kSpriteTinted : drivers::kSpritePlain,
                       drivers::SpriteParameter(colours[layer]), 0);
    };
    // In the pair, boots go under the armour when the armour asks for it; otherwise the armour
    // goes under the boots.
    const bool bootsFirst = armour != nullptr && armour->bootsUnderArmour != 0;
    for (Layer layer : kOrders[e.facing & 7]) {
        if (layer == kPair) {
            draw(bootsFirst ? kBootLayer : kArmourLayer);
            draw(bootsFirst ? kArmourLayer : kBootLayer);
        } else {
            draw(layer);
        }
    }
}

uint32_t TurnHue(uint32_t colour, double phase) {
    // The phase is a fraction of kHueCycle, so phase = kHueCycle / 3 turns 120 degrees.
    const double angle = phase / kHueCycle * 2 * 3.14159265358979323846;
    const double r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
    const double c = std::cos(angle), s = std::sin(angle);
    // Rotation about the grey axis.
    const double k = (1 - c) / 3, q = s / std::sqrt(3.0);
    // Channels are clamped to 0-255 and truncated.
    auto channel = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
    const uint32_t nr = channel(r * (c + k) + g * (k - q) + b * (k + q));
    const uint32_t ng = channel(r * (k + q) + g * (c + k) + b * (k - q));
    const uint32_t nb = channel(r * (k - q) + g * (k + q) + b * (c + k));
    return nr << 16 | ng << 8 | nb;
}

CreaturePicture DrawCreatureBody(const SpriteCalls& calls, const EntityView& e, int ex, int ey, double huePhase) {
    using namespace client::data;
    const MonsterType* type = MonsterTypeByNumber(e.monsterType);
    int group = kCreatureGroup, number = e.body, W = 0, H = 0;
    const Body* body = nullptr;
    // Bodies from 11000 are item pictures and bodies from 10000 are walls; 10005 draws wall 5, and
    // lower numbers come from the creature body table.
    if (e.body >= kItemBodyBase) {
        group = kItemGroup;
        number = e.body - kItemBodyBase;
        const ItemPicture size = ItemPictureSize(number);
        W = size.width, H = size.height;
    } else if (e.body >= kWallBodyBase) {
        group = kWallGroup;
        number = e.body - kWallBodyBase;
        const Wall* wall = WallById(number);
        W = wall != nullptr ? wall->width : kDefaultWallWidth;
        H = wall != nullptr ? wall->height : kDefaultWallHeight;
    } else {
        body = BodyByNumber(e.body);
        if (body == nullptr) return {};  // a body beyond the table has no picture to draw
        W = body->width, H = body->height;
    }
    int mode = drivers::kBlitKeyed, value = 0;
    const int blend = type != nullptr ? type->blendMode : 0;
    // Without a monster type the colour is mid-grey, 0x808080.
    const uint32_t colour = type != nullptr ? (uint32_t(type->tint[0] & 0xFF) << 16 | uint32_t(type->tint[1] & 0xFF) << 8 | (type->tint[2] & 0xFF)) : 0x808080;
    // Blend 5 draws nothing and returns an empty picture; 6 tints with the colour turned by
    // huePhase; unknown values draw keyed.
    switch (blend) {
        case 1: mode = drivers::kBlitTinted, value = static_cast<int>(colour); break;
        case 2: mode = drivers::kBlitSilhouette; break;
        case 3: mode = drivers::kBlitAdditive; break;
        case 4: mode = drivers::kBlitTranslucent, value = 128; break;
        case 5: return {};
        case 6: mode = drivers::kBlitTinted, value = static_cast<int>(TurnHue(colour, huePhase)); break;
        default: break;
    }
    // Positive overrides replace the drawn size. x centres the picture on ex and y puts its bottom
    // at ey, both shifted by the stand offsets.
    const int drawW = type != nullptr && type->widthOverride > 0 ? type->widthOverride : W;
    const int drawH = type != nullptr && type->heightOverride > 0 ? type->heightOverride : H;
    const int x = ex - drawW / 2 + kStandX, y = ey - drawH + kStandY;
    // Bodies with flag bit 0 are drawn as PC2 sprites from source (0, 0) rather than from the
    // sheet position.
    const bool animated = body != nullptr && (body->animationFlags & 1) != 0;
    const int sx = animated ? 0 : e.sheetX;
    const int sy = animated ? 0 : e.sheetY;
    auto blit = [&](int m, int v) {
        if (calls.blit != nullptr) calls.blit(x, y, W, H, sx, sy, group, number, m, v);
    };
    // A hovering body draws a shadow blit at the same place first.
    if (body != nullptr && body->hovering != 0) blit(drivers::kBlitShadow, 128);
    if (animated) {
        char name[32];
        // Names beginning "attack" use the attack sprite, every other name the walk sprite:
        // "attack2" in direction 4 gives "attackDIR4".
        std::snprintf(name, sizeof name, e.animationName.rfind("attack", 0) == 0 ? "attackDIR%d" : "walkDIR%d", e.spriteDirection);
        if (calls.drawPC2 != nullptr)
            calls.drawPC2(ex - kFigureOriginX, ey - kFigureOriginY, 0, number, name, e.animationFrame,
                          mode == drivers::kBlitTinted ? drivers::kSpriteTinted : drivers::kSpritePlain,
                          drivers::SpriteParameter(static_cast<uint32_t>(value)), 0);
    } else if (drawW != W || drawH != H) {
        // A resized picture stretches the whole W x H source keyed, so the blend mode chosen above
        // does not apply.
        if (calls.stretchBlit != nullptr) calls.stretchBlit(x, y, drawW, drawH, sx, sy, W, H, group, number, drivers::kStretchKeyed);
    } else {
        blit(mode, value);
    }
    // The returned rectangle is the drawn size, overrides included.
    return {true, x, y, drawW, drawH};
}

void WorldScene::PlaceEntityLight(const EntityView& e) {
    using client::data::ItemTypeByNumber;
    if (e.kind == kGroundItem) {
        const client::data::ItemType* item = ItemTypeByNumber(e.itemType);
        if (item == nullptr || item->light.givesLight == 0) return;
        const auto& l = item->light;
        // The table's radius is divided by 100 to give the light radius.
        PlaceLightAt(l.kind, e.x, e.y, 0, 0, l.colour[0], l.colour[1], l.colour[2], l.radius / 100.0, kCarriedLightAlpha);
        return;
    }
    // A figure's worn lights join into one: radii add as squares, colours weighted by them.
    double sumSquares = 0, r = 0, g = 0, b = 0;
    int kind = 0;
    bool anyKind = false;
    struct Part {
        double radius;
        int r, g, b;
    };
    // There is one part per worn item plus one for the personal light.
    Part parts[kWornCount + 1];
    int count = 0;
    for (int k = 0; k < kWornCount; ++k) {
        const client::data::ItemType* item = e.worn[k] != 0 ? ItemTypeByNumber(e.worn[k]) : nullptr;
        if (item == nullptr || item->light.givesLight == 0) continue;
        parts[count++] = {item->light.radius / 100.0, item->light.colour[0], item->light.colour[1], item->light.colour[2]};
        // The last worn item with a non-zero kind decides the kind.
        if (item->light.kind != 0) {
            kind = item->light.kind;
            anyKind = true;
        }
    }
    // With no kind set, the grey personal light joins even alongside other worn lights. One item
    // of radius 3 and colour (200, 0, 0) gives squares 9 + 30.25, a radius of about 6.27 and
    // colour (99, 53, 53).
    if (!anyKind) parts[count++] = {kPersonalLightRadius, kPersonalLightGrey, kPersonalLightGrey, kPersonalLightGrey};
    for (int n = 0; n < count; ++n) sumSquares += parts[n].radius * parts[n].radius;
    // Nothing is placed when every part has radius 0.
    if (sumSquares <= 0) return;
    for (int n = 0; n < count; ++n) {
        const double w = parts[n].radius * parts[n].radius / sumSquares;
        r += w * parts[n].r, g += w * parts[n].g, b += w * parts[n].b;
    }
    PlaceLightAt(kind, e.x, e.y, 0, 0, static_cast<int>(r), static_cast<int>(g), static_cast<int>(b), std::sqrt(sumSquares),
                 kCarriedLightAlpha);
}

// ---- Overlays, particles and the light pass ---------------------------------------------------

void WorldScene::Overlays(const FrameInput& in) {
    if (settings_.sectorGrid && in.store != nullptr) {
        int X0 = static_cast<int>(view_.sx) + 288, Y0 = static_cast<int>(view_.sy - view_.sz) - 352;
        // Each diagonal starts 32 pixels further left and 16 lower, and along it x moves one tile
        // width per tile.
        for (int d = 1; d <= kDiagonals; ++d, X0 -= 32, Y0 += 16) {
            int i = 0, j = d - 1, x = X0;
            for (int n = 0; n < d; ++n, ++i, --j, x += kTileWidth) {
                // Tiles whose x lies outside -383 to 1023 are skipped.
                if (x < -383 || x > 1023) continue;
                const int mx = view_.vx + i - kGridOffset, my = view_.vy + j - kGridOffset;
                // Only tiles on a sector edge row or column (a multiple of 16) are marked; tiles
                // where both coordinates are multiples of 32 get the corner image.
                if (!OnMap(mx, my) || (mx % kSectorSide != 0 && my % kSectorSide != 0)) continue;
                const int image = mx % 32 == 0 && my % 32 == 0 ? kSectorCornerFloor : kSectorEdgeFloor;
                Blit(x, Y0 - kTileHeight, kTileWidth, kTileHeight, 0, 0, kFloorGroup, image, drivers::kBlitKeyed, 0);
            }
        }
    }
    // Area effects run only with the editor closed, and each one they fire becomes a particle
    // trigger.
    if (!settings_.editorOpen)
        areas_.Step(in.ownX, in.ownY, in.nowMs, [this](int effect, int x, int y, int level) {
            particles_.Trigger(effect, x, y, level, 0, 0, false);
        });
}

void WorldScene::Lights(const FrameInput& in) {
    const lighting::ParticleView pv{view_.vx, view_.vy, view_.vz, view_.sx, view_.sy, view_.sz};
    // The light pass runs only with the editor closed and the lattice built. It is finished and
    // handed over before the particles are drawn and processed after them.
    const bool lightPass = !settings_.editorOpen && lattice_.Built();
    if (lightPass) {
        lattice_.Finish(settings_.filter, in.ownDead);
        lattice_.Hand({calls_.lbAssignColors, calls_.lbAdditive});
    }
    particles_.Step(in.t, pv, [this](float x, float y, uint32_t colour, float half, int texture) {
        if (calls_.lbParticle != nullptr) calls_.lbParticle(x, y, colour, half, texture, 0, 0, 0);
    });
    if (lightPass && calls_.lbProcess != nullptr) calls_.lbProcess(static_cast<int>(view_.sx), static_cast<int>(view_.sy - view_.sz), 0, 0, 0, 0);
    DrawBubbles();
    DrawHoverLabel();
    float phase = 0;
    const int wave = sky_.StepWave(in.t, in.ownFrozen, &phase);
    // A non-zero wave is passed in the blit's mode position, with the phase packed as float bits
    // as its value.
    if (wave != 0) Blit(0, 0, 8, 8, 0, 0, kFloorGroup, 1, wave, drivers::PackFloatBits(phase));
}

}  // namespace world::render
