/*
 * Draws one frame of the isometric world. FrameStart advances the clocks and the shake. The view's
 * tiles are then walked from the back, and each tile gets its floors, the entities in its
 * draw-list cell, and then, level by level up to the roof cut-off, its walls, extra floors,
 * scripts and the floor and entities above. Walls, light scripts, items, figures, creatures and
 * projectiles place lights into the lattice during the walk. Hovered entities compete into hover_,
 * which DrawHoverLabel later shows, while bubbles wait in bubbles_ for DrawBubbles. BuildDrawLists
 * must fill the draw lists before DrawWorld reads them.
 */
#include "world/render/world_scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/driver_text.h"
#include "data/game_data.h"

namespace world::render {
namespace {

// Direction codes 0-8 as tile offsets: 0 is the tile itself, then the four sides, then the four
// diagonals; wall light directions index this table.
constexpr int kDirectionOffsets[9][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
// Highest darkness a '%' script may set, so '%0' to '%6' are accepted.
constexpr int kMaxDarknessScript = 6;
// Hue steps per time unit; with kHueCycle at 512, a full turn takes about 58 units.
constexpr double kHueRate = 8.8;

int Trunc(double v) { return static_cast<int>(v); }
// Little-endian 16-bit read from two bytes.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A bubble kept as a marked UTF-16 text (marker 3, charset, units) becomes 8-bit text when every
// unit fits, so the driver wraps it in the bubble's box; wider text stays marked (one line in the
// charset's font).
std::string WrappableText(const std::string& text) {
    // Texts shorter than three bytes, or without marker 3 in front, pass through unchanged.
    if (text.size() < 3 || static_cast<uint8_t>(text[0]) != 3) return text;
    std::string narrow;
    // Units start after the three header bytes, a trailing odd byte is ignored, and a zero unit
    // ends the text, so bytes 3, c, c, 'H', 0, 'i', 0 become "Hi".
    for (size_t i = 3; i + 1 < text.size(); i += 2) {
        const unsigned unit = static_cast<uint8_t>(text[i]) | static_cast<uint8_t>(text[i + 1]) << 8;
        if (unit == 0) break;
        // One unit above 0xFF keeps the whole text marked, even if narrow units came before it.
        if (unit > 0xFF) return text;
        narrow.push_back(static_cast<char>(unit));
    }
    return narrow;
}

}  // namespace

WorldScene::WorldScene() {}

// The driver first reports the node count and then fills a buffer of that size; a missing entry,
// or a count of zero or less, leaves the lattice as it was.
void WorldScene::BuildLattice(drivers::LbRetrieveGridSizeFn size, drivers::LbRetrieveGridRCFn nodes) {
    if (size == nullptr || nodes == nullptr) return;
    const int count = size();
    if (count <= 0) return;
    std::vector<drivers::LightGridNode> list(static_cast<size_t>(count));
    nodes(list.data());
    lattice_.Build(list.data(), count);
}

void WorldScene::SetOrigin(const MapStore* store, int x, int y, int z) {
    // The origin is clamped onto the map and the levels before the occlusion grid is rebuilt
    // around it.
    view_.vx = std::clamp(x, 0, kMapSide - 1);
    view_.vy = std::clamp(y, 0, kMapSide - 1);
    view_.vz = std::clamp(z, 0, kLevelCount - 1);
    RebuildOcclusion(store);
}

void WorldScene::SetScroll(double sx, double sy, double sz) {
    view_.sx = sx;
    view_.sy = sy;
    view_.sz = sz;
}

void WorldScene::StartShake(bool strong) {
    // Both kinds start the same shake time; the strong kind also sets strongShake, which makes
    // FrameStart pick the wider jitter.
    view_.shake = kShakeUnits;
    if (strong) view_.strongShake = kShakeUnits;
}

// Clears all per-map state. reportedLights_ is emptied so bad light scripts are reported again on
// the next map, and nulling occlusionStore_ forces the next rebuild even at the same origin.
void WorldScene::LeftMap() {
    doors_.Clear();
    projectiles_.Clear();
    areas_.Clear();
    reportedLights_.clear();
    occlusionStore_ = nullptr;
}

void WorldScene::RebuildOcclusion(const MapStore* store) {
    // Skipped when the store and the origin match the last build, so the call DrawWorld makes
    // every frame costs nothing while the view stands still.
    if (store == occlusionStore_ && occlusionX_ == view_.vx && occlusionY_ == view_.vy && occlusionLevel_ == view_.vz)
        return;
    occlusionStore_ = store;
    occlusionX_ = view_.vx;
    occlusionY_ = view_.vy;
    occlusionLevel_ = view_.vz;
    lattice_.ClearOcclusion();
    if (store == nullptr) return;
    for (int i = 0; i < lighting::kOcclusionSide; ++i)
        for (int j = 0; j < lighting::kOcclusionSide; ++j) {
            // Occlusion cell (i, j) is the map tile kGridOffset back from the view origin, plus i
            // and j.
            const LevelRecord* r = store->Level(view_.vx + i - kGridOffset, view_.vy + j - kGridOffset, view_.vz);
            // Missing records and see-through records never occlude; otherwise only a known wall
            // without the transparent flag does.
            if (r == nullptr || r->Kind() == property::kSeeThrough) continue;
            const client::data::Wall* wall = client::data::WallById(r->wallId);
            if (wall != nullptr && (wall->flags & client::data::wall_flag::kTransparent) == 0) lattice_.SetOccluded(i, j, true);
        }
}

void WorldScene::TileAt(int screenX, int screenY, int* x, int* y) const {
    // Inverts the isometric projection: the offsets are taken from the screen point (320, 160)
    // less the scroll, and height scroll moves y. Halving dx truncates before the floor, so dx 64
    // and dy 0 give x one tile past the origin and y one tile before it.
    const int dx = screenX - 320 - Trunc(view_.sx);
    const int dy = screenY - 160 - Trunc(view_.sy) + Trunc(view_.sz);
    *x = view_.vx + static_cast<int>(std::floor((dy + dx / 2) / 32.0));
    *y = view_.vy + static_cast<int>(std::floor((dy - dx / 2) / 32.0));
}

// ---- Section 0 -------------------------------------------------------------------------------

void WorldScene::StepWeather(const FrameInput& in) {
    // Particle clocks advance before the sky steps the weather, which emits its particles around
    // the view origin.
    particles_.AdvanceClocks(in.t);
    sky_.StepWeather(in.t, in.nowMs, view_.vx, view_.vy, particles_);
    sky_.StepAmbience(in.nowMs, settings_.musicOn);
}

void WorldScene::BuildDrawLists(const FrameInput& in) {
    // The draw-list grid is rebuilt every frame: projectiles go in first, stepped against the
    // store, and then every non-null entity with its occupancy weight.
    lists_.Begin(view_.vx, view_.vy, in.ownLevel);
    projectiles_.Step(in.t, in.store, view_.vx, view_.vy);
    for (lighting::Projectile& p : projectiles_.All()) lists_.Enter(&p.view, 0);
    for (EntityView* e : in.entities) {
        if (e == nullptr) continue;
        // Only a character with a creature body can count as existing, and only when its body is
        // in the table or is a wall body number.
        const bool creature = e->kind == kCharacter && e->body != kFigureBody && e->body != kShadowCopyBody;
        const bool exists = creature && (client::data::BodyByNumber(e->body) != nullptr || e->body >= kWallBodyBase);
        lists_.Enter(e, OccupancyWeight(*e, exists));
    }
}

// ---- Section 4 -------------------------------------------------------------------------------

void WorldScene::FrameStart(const FrameInput& in) {
    // The floor phase wraps within kFloorPhases; it drives floor steps, wall rows and the ripple
    // blend value.
    view_.floorPhase = std::fmod(view_.floorPhase + kFloorPhaseRate * in.t, kFloorPhases);
    view_.jitterX = view_.jitterY = 0;
    if (view_.shake > 0) {
        if (view_.strongShake <= 0) {
            // The strong shake halves the divisor and doubles the offset, so its jitter spans
            // twice the plain range.
            view_.jitterX = shakeRandom_.Next() / 2048 - 8;
            view_.jitterY = shakeRandom_.Next() / 2048 - 8;
        } else {
            view_.jitterX = shakeRandom_.Next() / 1024 - 16;
            view_.jitterY = shakeRandom_.Next() / 1024 - 16;
        }
        // Both timers count down by frame time and stop at zero. The jitter stays wide while
        // strongShake remains and turns plain once only shake is left.
        view_.shake = std::max(0.0, view_.shake - in.t);
        view_.strongShake = std::max(0.0, view_.strongShake - in.t);
    }
    hueClock_ = std::fmod(hueClock_ + kHueRate * in.t, kHueCycle);
    gateClock_ += in.t;
    // The lattice is switched only when the quality setting changes.
    if (settings_.highQualityLighting != highQualityBuilt_) {
        lattice_.SetHighQuality(settings_.highQualityLighting);
        highQualityBuilt_ = settings_.highQualityLighting;
    }
}

void WorldScene::Blit(int x, int y, int w, int h, int sx, int sy, int group, int number, int mode, int value) {
    // Every picture in the scene goes through here, so a missing blit entry draws nothing.
    if (calls_.blit != nullptr) calls_.blit(x, y, w, h, sx, sy, group, number, mode, value);
}

// The view's tiles in drawing order, diagonal by diagonal from the back: each with its screen point
// (x, y at the tile's point), its place in the draw-list grid (i, j) and on the map (mx, my).
template <typename Visit>
void WorldScene::ForEachViewTile(Visit&& visit) const {
    const int z = view_.vz;
    // The walk starts at the back diagonal, moved by the scroll and the shake jitter; each later
    // diagonal starts 32 further left and 16 further down.
    int X0 = Trunc(view_.sx) + 288 + view_.jitterX;
    int Y0 = Trunc(view_.sy - view_.sz) - 352 + view_.jitterY;
    for (int d = 1; d <= kDiagonals; ++d) {
        // A diagonal is drawn only once its Y0 passes a line that rises a storey per view level,
        // so higher levels skip more back diagonals.
        if (Y0 > -kStoreyHeight * z - 32) {
            // Grid indices start at -3 per view level, and along a diagonal i rises while j falls,
            // so diagonal 3 at level 0 visits (0,2), (1,1) and (2,0).
            int i = -3 * z, j = d - 1 - 3 * z, x = X0;
            for (int n = 0; n < d; ++n, ++i, --j, x += kTileWidth) {
                // Tiles with a screen x outside -383..1023 are skipped, but the indices still
                // advance.
                if (x < -383 || x > 1023) continue;
                visit(x, Y0, i, j, view_.vx + i - kGridOffset, view_.vy + j - kGridOffset);
            }
        }
        X0 -= 32;
        Y0 += 16;
    }
}

void WorldScene::DrawWorld(const FrameInput& in) {
    // Order matters here: the clocks and shake come first, then the occlusion for this origin, and
    // last frame's hover and bubbles are dropped before the entities compete again.
    FrameStart(in);
    RebuildOcclusion(in.store);
    hover_ = Hover{};
    bubbles_.clear();
    doors_.Step(in.t);
    // The smoothed darkness moves towards the last frame's darkness, which a map script met while
    // drawing may have set (a dark cellar stays dark while it is in view); this frame starts again
    // from the server's.
    lighting::Darkness& dark = sky_.TheDarkness();
    dark.Smooth(in.t);
    dark.BeginFrame();
    // The sky's ambient level seeds all three colour channels of the lattice alike.
    ambient_ = sky_.Ambient(in.nowMs);
    lattice_.BeginFrame(ambient_, ambient_, ambient_);
    // darkness_ starts at the smoothed frame level; a '%' script met during the walk overwrites
    // both.
    darkness_ = dark.frameLevel;

    // Everything from the tiles to the overlays is clipped to the view.
    if (calls_.pushClip != nullptr) calls_.pushClip(kViewWidth, kViewHeight);
    ForEachViewTile([&](int x, int y, int i, int j, int mx, int my) {
        // Tiles with no store, off the map, or outside the draw-list grid get the void floor
        // instead of their contents.
        if (in.store == nullptr || !OnMap(mx, my) || !DrawLists::InGrid(i, j))
            Blit(x, y - kTileHeight, kTileWidth, kTileHeight, 0, 0, kFloorGroup, kVoidFloor, drivers::kBlitKeyed, 0);
        else
            DrawTile(in, x, y, i, j, mx, my);
    });
    // The property boxes come after every tile, and the other overlays follow them.
    if (settings_.propertyOverlay) PropertyOverlay(in);
    Overlays(in);
    if (calls_.popClip != nullptr) calls_.popClip();
}

// Gives the label for a record's property kind. Unlabelled kinds, and the three two-valued kinds
// with any other value, give an empty string, which PropertyOverlay skips.
std::string PropertyOverlayText(const LevelRecord& record) {
    const PropertyBytes& p = record.property;
    const auto number = [&](size_t at) { return std::to_string(p[at]); };
    switch (p[0]) {
        case property::kSeeThrough: return "See Through";
        case property::kBank: return "Bank";
        case property::kGuild: return "Guild (#" + number(1) + ")";
        case property::kHouse: return "House (#" + number(1) + ")";
        case property::kHotGround: return "Lava (" + number(1) + " C)";
        case property::kWarp:
            // Warp bytes hold x and y little-endian at 1 and 3, the map at 5 and the level at 6.
            return "Warp (Map " + number(5) + " X " + std::to_string(U16(p.data() + 1)) + " Y " + std::to_string(U16(p.data() + 3)) +
                   " Z " + number(6) + ")";
        case property::kScript: {
            // The script name runs to the first zero byte or to the end of the property.
            std::string name(reinterpret_cast<const char*>(p.data() + 1), p.size() - 1);
            name.resize(std::strlen(name.c_str()));
            return "Script (" + name + ")";
        }
        case property::kWallOverride: return p[1] == 0 ? "WOverride-" : p[1] == 1 ? "WOverride+" : "";
        case property::kAlignment: return p[1] == 0 ? "Benevolent Only" : p[1] == 1 ? "Malevolent Only" : "";
        case property::kLiquid: return p[1] == 0 ? "!!!Water!!!" : p[1] == 1 ? "!!!Lava!!!" : "";
        default: return "";
    }
}

// The same walk over the tiles as the drawing, after it, so no later tile covers a box.
void WorldScene::PropertyOverlay(const FrameInput& in) {
    if (in.store == nullptr) return;
    ForEachViewTile([&](int x, int y0, int i, int j, int mx, int my) {
        if (!OnMap(mx, my) || !DrawLists::InGrid(i, j)) return;
        const TileCell* cell = in.store->Cell(mx, my);
        if (cell == nullptr) return;
        // The box is raised by 16 pixels per height step, as in DrawTile.
        const int y = y0 - 16 * cell->Height();
        for (int k = 0; k <= view_.roofCutOff && k < kLevelCount; ++k) {
            const LevelRecord* record = in.store->Level(mx, my, k);
            // The levels stop at the first missing record, up to the roof cut-off.
            if (record == nullptr) break;
            const std::string text = PropertyOverlayText(*record);
            if (text.empty()) continue;
            // Each level's box sits one storey higher than the one below.
            const int yk = y - 48 - kStoreyHeight * k;
            if (calls_.filledBox != nullptr) calls_.filledBox(x + 16, yk + 24, 32, 16, kOverlayBoxColour);
            if (calls_.drawText != nullptr)
                calls_.drawText(client::DriverText(text).c_str(), x - 64, yk, 192, 64, settings_.fontSlot, drivers::kAlignCentre,
                                drivers::kAlignCentre, 0, static_cast<int32_t>(kOverlayTextColour));
        }
    });
}

void WorldScene::DrawFloor(uint16_t word, int x, int y, bool animated) {
    // The top two bits choose the variant column and the masked rest is the floor id; ids at or
    // below hiddenFloor are not drawn.
    const int id = word & kFloorIdMask, variant = word >> 14;
    if (id <= view_.hiddenFloor) return;
    const client::data::Floor* floor = client::data::FloorById(id);
    // A floor missing from the table is still drawn, as a tile-high picture of its id.
    if (floor == nullptr) {
        Blit(x, y - kTileHeight, kTileWidth, kTileHeight, variant * kTileWidth, 0, kFloorGroup, id, drivers::kBlitKeyed, 0);
        return;
    }
    const int H = floor->imageHeight;
    // An animated floor steps by half the floor phase, masked by the floor's animation mask, so a
    // mask of 3 cycles through four columns after the variant's.
    const int step = animated ? static_cast<int>(floor->animationMask & static_cast<uint32_t>(static_cast<int>(view_.floorPhase) >> 1)) : 0;
    Blit(x, y - H, kTileWidth, H, variant * kTileWidth + step * kTileWidth, 0, kFloorGroup, id, drivers::kBlitKeyed, 0);
}

void WorldScene::DrawTile(const FrameInput& in, int x, int y, int i, int j, int mx, int my) {
    const TileCell* cell = in.store->Cell(mx, my);
    if (cell == nullptr) return;
    // The tile's pictures are raised by 16 pixels per height step.
    const int h = cell->Height();
    y -= 16 * h;
    DrawFloor(cell->groundFloor, x, y, true);
    DrawFloor(cell->overlayFloor, x, y, false);
    // A tile with no ground floor and a zero First() gets the void floor.
    if (cell->groundFloor == 0 && cell->First() == 0)
        Blit(x, y - kTileHeight, kTileWidth, kTileHeight, 0, 0, kFloorGroup, kVoidFloor, drivers::kBlitKeyed, 0);
    // Level 0 entities use the tile point without the height raise.
    DrawEntities(in, i, j, 0, x, y + 16 * h);
    const int c = view_.roofCutOff;
    // Levels go up to the roof cut-off and stop at the first missing record; the floor above and
    // the next level's entities are drawn only while that next level is within the cut-off.
    for (int k = 0; k <= c && k < kLevelCount; ++k) {
        const LevelRecord* record = in.store->Level(mx, my, k);
        if (record == nullptr) break;
        const int yk = y - kStoreyHeight * k;
        if (record->wallId != 0) DrawWall(in, record->wallId, record->wallVariant, x, yk, mx, my, k);
        const uint8_t kind = record->Kind();
        // An extra floor's word is the two bytes after the kind byte.
        if (kind == property::kExtraFloor) DrawFloor(U16(record->property.data() + 1), x, yk, false);
        if (kind == property::kSecondWall) {
            const int id = U16(record->property.data() + 1);
            // A second wall takes its id from bytes 1-2 and its variant from byte 3; id 0 draws
            // none.
            if (id != 0) DrawWall(in, id, record->property[3], x, yk, mx, my, k);
        }
        if (kind == property::kScript) RunScript(in, *record, mx, my, k);
        if (k + 1 <= c) {
            DrawFloor(record->floorAbove, x, yk - kStoreyHeight, false);
            DrawEntities(in, i, j, k + 1, x, yk - kStoreyHeight);
        }
    }
}

void WorldScene::DrawWall(const FrameInput& in, int wallId, int variant, int x, int yk, int mx, int my, int k) {
    const client::data::Wall* wall = client::data::WallById(wallId);
    if (wall == nullptr) return;  // beyond the table: nothing to draw from
    // A width or height of zero or less falls back to the default.
    const int W = wall->width > 0 ? wall->width : client::data::kDefaultWallWidth;
    const int H = wall->height > 0 ? wall->height : client::data::kDefaultWallHeight;
    int row;
    if (wall->flags & client::data::wall_flag::kDoor) {
        // Door rows follow openness: with 4 frames, openness 0.6 shows row 2.
        const int frames = std::max(1, wall->animation);
        const double open = doors_.Openness(in.map, mx, my, k, in.nowMs);
        // A door wide open shows its last row, not the row past it.
        row = std::min(frames - 1, static_cast<int>(open * frames));
    } else {
        // Other walls take their row from the floor phase, masked by their animation value.
        row = wall->animation & static_cast<int>(view_.floorPhase);
    }
    // Blend modes below 2 fall back to the default wall mode.
    const int mode = wall->blendMode >= 2 ? wall->blendMode : client::data::kDefaultWallBlendMode;
    // The wall is centred on the tile's middle and stands up from the level's point; the variant
    // picks its column.
    Blit(x - W / 2 + 32, yk - H, W, H, W * variant, row * H, kWallGroup, wallId, mode, wall->blendValue);
    // A light is placed only while lighting is active and the variant can index the light tables.
    if (!lattice_.LightingActive() || variant < 0 || variant >= static_cast<int>(client::data::kWallVariants)) return;
    const size_t v = static_cast<size_t>(variant);
    if (wall->lightRadius[v] == 0) return;
    int code = wall->lightDirection[v];
    // An out-of-range direction code is treated as 0, a plain light on the wall's own tile.
    if (code < 0 || code > 8) code = 0;
    lighting::Light light;
    light.kind = lighting::kLightBase;
    // Lattice coordinates are the tile moved by the direction offset, relative to the view origin
    // plus kGridOffset.
    light.a = mx + kDirectionOffsets[code][0] - view_.vx + kGridOffset;
    light.b = my + kDirectionOffsets[code][1] - view_.vy + kGridOffset;
    light.red = wall->lightRed[v];
    light.green = wall->lightGreen[v];
    light.blue = wall->lightBlue[v];
    light.radius = wall->lightRadius[v];
    light.alpha = 255;
    if (code == 0)
        lattice_.Place(light);
    else
        lattice_.PlaceDirectional(light, kDirectionOffsets[code][0], kDirectionOffsets[code][1]);
}

void WorldScene::RunScript(const FrameInput& in, const LevelRecord& record, int mx, int my, int k) {
    // The name is up to 11 bytes after the kind byte, and the zeroed twelfth slot ends it; names
    // shorter than 3 run nothing.
    char name[12] = {};
    std::memcpy(name, record.property.data() + 1, 11);
    const size_t length = std::strlen(name);
    if (length < 3) return;
    // Reads the leading digits, saturating at limit, and reports whether at least one digit was
    // read.
    auto number = [](const char* text, long limit, long* out) {
        long value = 0;
        int digits = 0;
        for (; *text >= '0' && *text <= '9'; ++text, ++digits) value = std::min(limit, value * 10 + (*text - '0'));
        *out = value;
        return digits > 0;
    };
    if (name[0] == 'P' && name[1] == 'S') {
        long n;
        // 'PS' followed by a number triggers that particle effect, wrapped into the effect count;
        // 'PS' with no digits does nothing.
        if (number(name + 2, 1000000, &n)) particles_.Trigger(static_cast<int>(n % lighting::kParticleEffectCount), mx, my, k, 0, 0, false);
        return;
    }
    // '%' and a digit 0-6 set this frame's darkness, which the next frame's smoothing then moves
    // towards.
    if (name[0] == '%' && name[1] >= '0' && name[1] <= '0' + kMaxDarknessScript) {
        darkness_ = name[1] - '0';
        sky_.TheDarkness().frameLevel = darkness_;
        return;
    }
    if (name[0] != 'X' || name[1] != 'P') return;
    // A light script: "XP", then red, green, blue and alpha as letters ('A' = 0, each letter ten
    // steps), the light's kind as a letter, and its radius in cells as digits.
    const char* light = name + 2;
    bool valid = std::strlen(light) >= 6;
    for (int c = 0; valid && c < 5; ++c) valid = light[c] >= 'A' && light[c] <= 'Z';
    long radius = 0;
    // The kind letter must not pass kLightAdditive, and the radius needs at least one digit; it
    // saturates at kLastLitCell.
    valid = valid && number(light + 5, lighting::kLastLitCell, &radius) && light[4] - 'A' <= lighting::kLightAdditive;
    if (!valid) {
        // Said once per tile and map, not every frame the tile is drawn.
        const uint32_t key = static_cast<uint32_t>(mx << 12 | my << 3 | k);
        if (reportedLights_.insert(key).second && lines_) lines_(kInvalidLightLine);
        return;
    }
    // For example, "XPZAAZA5" gives red 250, green 0, blue 0, alpha 250, kind 0 and radius 5.
    const auto level = [light](int c) { return (light[c] - 'A') * 10; };
    PlaceLightAt(light[4] - 'A', mx, my, 0, 0, level(0), level(1), level(2), static_cast<double>(radius), level(3));
}

void WorldScene::PlaceLightAt(int kind, int mx, int my, int dx, int dy, int r, int g, int b, double radius, int alpha) {
    lighting::Light light;
    light.kind = kind;
    // Lattice coordinates are relative to the view origin plus kGridOffset; dx and dy carry the
    // step within the tile.
    light.a = mx - view_.vx + kGridOffset;
    light.b = my - view_.vy + kGridOffset;
    light.dx = dx;
    light.dy = dy;
    light.red = r;
    light.green = g;
    light.blue = b;
    light.radius = radius;
    light.alpha = alpha;
    lattice_.Place(light);
}

// ---- Entities --------------------------------------------------------------------------------

void WorldScene::DrawEntities(const FrameInput& in, int i, int j, int level, int x, int y) {
    // Only the entries on the requested level are drawn, so a cell is scanned once for every level
    // drawn at that tile.
    const DrawCell& cell = lists_.Cell(i, j);
    for (int n = 0; n < cell.count; ++n) {
        EntityView& e = *cell.entries[static_cast<size_t>(n)].entity;
        if (e.level != level) continue;
        const int ex = x + Trunc(e.stepX) + e.drawDX;
        // The entity point adds the step and the draw offsets, rises by liftNow, and sits 32 above
        // the tile point.
        const int ey = y + Trunc(e.stepY) + e.drawDY - Trunc(e.liftNow) - 32;
        // Bubbles are only queued here; DrawBubbles draws them once the world is done, so no tile
        // covers them.
        if (!e.bubble.empty() && !Hidden(e)) bubbles_.push_back({e.bubble, ex, ey});
        // Effects stay with their entity: none for one the switches hide or one gone from view.
        const bool effects = !Hidden(e) && e.animationMode != 5 && e.animationMode != 6;
        if (effects) DrawEffects(e.effectsBack, true, ex, ey);
        DrawEntity(in, e, ex, ey);
        if (effects) DrawEffects(e.effectsFront, false, ex, ey);
    }
}

void WorldScene::DrawBubbles() {
    // Each bubble is centred over its tile and rises kBubbleRise above its entity point.
    if (bubbles_.empty() || calls_.drawText == nullptr) return;
    if (calls_.pushClip != nullptr) calls_.pushClip(kViewWidth, kViewHeight);
    for (const PendingBubble& b : bubbles_)
        calls_.drawText(client::DriverText(WrappableText(b.text)).c_str(), b.x + kTileWidth / 2 - kBubbleWidth / 2, b.y - kBubbleRise - kBubbleHeight,
                        kBubbleWidth, kBubbleHeight, settings_.fontSlot, drivers::kAlignCentre, drivers::kAlignEnd, 1,
                        static_cast<int32_t>(kBubbleColour));
    if (calls_.popClip != nullptr) calls_.popClip();
}

bool WorldScene::Hidden(const EntityView& e) const {
    // Only characters and corpses can hide. Dressed figures hide under noPlayers unless they are
    // one's own, and shadow copies hide unless they are one's own; creatures and corpses hide
    // under noMonsters.
    if (e.kind != kCharacter && e.kind != kCorpse) return false;
    const bool figure = e.kind == kCharacter && (e.body == kFigureBody || e.body == kShadowCopyBody);
    if (!figure) return settings_.noMonsters;
    return (settings_.noPlayers && !e.own) || (e.body == kShadowCopyBody && !e.own);
}

void WorldScene::DrawEffects(const std::vector<AttachedView>& effects, bool behind, int ex, int ey) {
    // Blend codes of an effect frame; 0 draws nothing.
    static constexpr int kModes[] = {1, 4, 8, 16, 128, 129, 144, 32, 160};
    constexpr int kLastFrame = 127;  // reaching it ends the effect
    for (const AttachedView& a : effects) {
        const client::data::Effect* effect = client::data::EffectByNumber(a.number);
        // The behind pass draws only effects marked drawnBehind; the front pass draws all of them.
        if (effect == nullptr || (behind && effect->drawnBehind == 0)) continue;
        if (a.frame < 0 || a.frame >= kLastFrame) continue;
        const size_t f = static_cast<size_t>(a.frame);
        const uint8_t code = effect->blendCode[f];
        // A blend code past the table, or a frame with no picture, is skipped.
        if (code >= std::size(kModes) || effect->picture[f] <= 0) continue;
        const int mode = kModes[code];
        // The offsets glide towards the frame that follows (a jump's target; a last frame stays).
        size_t next = f;
        // nextRule 0 glides to the following frame, and 1 glides to jumpTarget when it is below
        // the last frame; otherwise the offsets hold still.
        if (effect->nextRule[f] == 0 && f + 1 < static_cast<size_t>(kLastFrame)) next = f + 1;
        if (effect->nextRule[f] == 1 && effect->jumpTarget[f] < kLastFrame) next = effect->jumpTarget[f];
        const double k = std::clamp(a.frameTime, 0.0, 1.0);
        auto glide = [&](const auto& offsets) {
            // Offsets are stored biased by 128, so going from 138 to 118 at frameTime 0.5 gives
            // floor(10 + (-20) × 0.5) = 0.
            const double from = offsets[f] - 128.0, to = offsets[next] - 128.0;
            return static_cast<int>(std::floor(from + (to - from) * k));
        };
        // The frame's first byte is its strength: the alpha of a translucent frame, the grey of a
        // tinted one (0 leaves the picture as it is).
        const int strength = effect->frameByteA[f];
        int value = 0;
        // A translucent frame with strength 0 gets alpha 128; any other strength is clamped to
        // 2-254.
        if (mode == drivers::kBlitTranslucent) value = strength == 0 ? 128 : std::clamp(strength, 2, 254);
        // A tinted frame repeats its strength in all three channels, and strength 0 gives mid
        // grey.
        if (mode == drivers::kBlitTinted) value = strength == 0 ? 0x808080 : strength << 16 | strength << 8 | strength;
        // Any mode with the ripple bit takes the floor phase as its value, overriding the two
        // cases above.
        if (mode & drivers::kBlitRipple) value = static_cast<int>(view_.floorPhase);
        // The effect cell is centred on the tile's middle and stands on a point 16 below the
        // entity point, moved by the glide.
        Blit(ex + 32 - kEffectCell / 2 + glide(effect->offsetX), ey + 16 - kEffectCell + glide(effect->offsetY), kEffectCell,
             kEffectCell, 0, 0, kEffectGroup, effect->picture[f], mode, value);
    }
}

// The lowest score wins, and on a tie the later entity wins, since only a higher score gives way.
// An entity outside the 3×3 around the own character, or on another level, adds 25, so nearby ones
// win first.
void WorldScene::CompeteForHover(const FrameInput& in, const EntityView& e, int left, int top, int w, int h, int base) {
    if (in.pointerX < left || in.pointerX >= left + w || in.pointerY < top || in.pointerY >= top + h) return;
    // Shadow copies and entities gone from view never take the hover.
    if (e.kind == kCharacter && e.body == kShadowCopyBody) return;
    if (e.animationMode == 5 || e.animationMode == 6) return;
    int score = base;
    if (std::abs(e.x - in.ownX) > 1 || std::abs(e.y - in.ownY) > 1 || e.level != in.ownLevel) score += 25;
    if (score > hover_.score) return;
    hover_.score = score;
    hover_.entity = &e;
    hover_.kind = e.kind;
    hover_.id = e.id;
    hover_.name = e.name;
    hover_.title = e.title;
    hover_.alignment = e.alignment;
    hover_.labelX = left + w / 2;
    hover_.labelY = top;
    // Characters show their health: players out of their maximum, monsters out of 127.
    hover_.health = -1;
    if (e.kind == kCharacter) {
        // Without hpMax, creatures are measured against kMonsterHealthScale, while a dressed
        // figure keeps health -1 and shows no bar.
        const int most = e.hpMax > 0 ? e.hpMax : (e.body != kFigureBody ? kMonsterHealthScale : 0);
        if (most > 0) hover_.health = std::clamp(static_cast<double>(e.hp) / most, 0.0, 1.0);
    }
}

void WorldScene::DrawHoverLabel() {
    if (!settings_.hoverLabel || hover_.entity == nullptr) return;
    if (calls_.pushClip != nullptr) calls_.pushClip(kViewWidth, kViewHeight);
    // The label builds upwards from kLabelGap above the picture's top: the health bar first, then
    // the text lines.
    int bottom = hover_.labelY - kLabelGap;
    if (hover_.health >= 0 && calls_.filledBox != nullptr) {
        const int x = hover_.labelX - kHealthBarWidth / 2, y = bottom - kHealthBarHeight;
        calls_.filledBox(x, y, kHealthBarWidth, kHealthBarHeight, kHealthBarBack);
        // The fill is health times the bar width, rounded, so on a bar 50 wide, health 0.25 fills
        // 13.
        const int filled = static_cast<int>(std::lround(hover_.health * kHealthBarWidth));
        if (filled > 0) calls_.filledBox(x, y, filled, kHealthBarHeight, kHealthBarFill);
        bottom = y - kLabelGap;
    }
    if (calls_.drawText != nullptr) {
        // Bottom up: the alignment under the title under the name.
        for (const std::string* line : {&hover_.alignment, &hover_.title, &hover_.name}) {
            if (line->empty()) continue;
            calls_.drawText(client::DriverText(*line).c_str(), hover_.labelX - kLabelWidth / 2, bottom - kLabelLineHeight, kLabelWidth, kLabelLineHeight,
                            settings_.fontSlot,
                            drivers::kAlignCentre, drivers::kAlignEnd, 0, static_cast<int32_t>(kLabelColour));
            bottom -= kLabelLineHeight;
        }
    }
    if (calls_.popClip != nullptr) calls_.popClip();
}

void WorldScene::DrawPictureEntity(EntityView& e, int x, int y, int w, int h, int sx, int sy, int group, int number,
                                   int mode, int value) {
    // Motion blur: the picture of the last frame once more, half way, half transparent.
    if (settings_.motionBlur && (e.kind == kProjectile || e.kind == kScriptedAnimation)) {
        // The key puts the kind in the high 32 bits and the id in the low ones.
        const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(e.kind)) << 32 | static_cast<uint32_t>(e.id);
        auto it = std::find_if(blur_.begin(), blur_.end(), [&](const auto& p) { return p.first == key; });
        if (it != blur_.end()) {
            const Blur& b = it->second;
            // The ghost is drawn at the midpoint between last frame's position and this one's, at
            // alpha 127, and its record is used up.
            Blit((b.x + x) >> 1, (b.y + y) >> 1, b.w, b.h, b.sx, b.sy, b.group, b.number, drivers::kBlitTranslucent, 127);
            blur_.erase(it);
        }
        // Only the last frame is kept: what was not drawn again goes.
        if (blur_.size() > 256) blur_.clear();
        // Only keyed draws are stored for next frame's ghost.
        if (mode == drivers::kBlitKeyed) blur_.push_back({key, {true, x, y, w, h, sx, sy, group, number}});
    }
    Blit(x, y, w, h, sx, sy, group, number, mode, value);
}

void WorldScene::DrawEntity(const FrameInput& in, EntityView& e, int ex, int ey) {
    using namespace client::data;
    switch (e.kind) {
        case kGroundItem: {
            ItemPicture size = ItemPictureSize(e.picture);
            int lift = 0;
            // An item on a wall with height steps is lifted 24 pixels plus 24 per step value.
            if (in.store != nullptr)
                if (const LevelRecord* r = in.store->Level(e.x, e.y, e.level))
                    if (const Wall* w = WallById(r->wallId); w != nullptr && (w->flags & wall_flag::kHeightSteps))
                        lift = 24 + 24 * w->StepValue(r->wallVariant);
            // The item is centred on the tile's middle and stands 16 below the entity point, moved
            // by its jitter.
            const int x = ex + e.jitterX - size.width / 2 + 32, y = ey + e.jitterY - size.height + 16 - lift;
            Blit(x, y, size.width, size.height, 0, 0, kItemGroup, e.picture, drivers::kBlitKeyed, 0);
            CompeteForHover(in, e, x, y, size.width, size.height, 14);
            PlaceEntityLight(e);
            return;
        }
        case kCharacter:
        case kCorpse:
            if (e.kind == kCharacter && (e.body == kFigureBody || e.body == kShadowCopyBody)) {
                if (settings_.noPlayers && !e.own) return;
                // A figure sunk 72 or more into the ground is not drawn.
                if (e.groundNow >= 72) return;
                if (e.body == kShadowCopyBody && !e.own) return;
                DrawDressedFigure({calls_.blit, calls_.stretchBlit, calls_.drawPC2}, e, ex, ey);
                // The hover box is 64 by 96 at (ex - 32, ey - 88), inside the figure's sprite.
                CompeteForHover(in, e, ex - 96 + 64, ey - 152 + 64, 64, 96, 12);
                // Only body 0 places its light; one's own shadow copy does not.
                if (e.body == kFigureBody) PlaceEntityLight(e);
                return;
            }
            if (settings_.noMonsters) return;
            DrawCreature(in, e, ex, ey);
            return;
        case kGate: {
            // The gate shows one frame per 4 units of the clock across eight columns 96 wide: a
            // clock of 20 gives frame 5 at x 480.
            const int frame = static_cast<int>(gateClock_ / 4) * 96 % 768;
            const int x = ex + e.jitterX - 48 + 32, y = ey + e.jitterY - 128 + 16;
            Blit(x, y, 96, 128, frame, 0, kGateGroup, kGatePicture, drivers::kBlitKeyed, 0);
            CompeteForHover(in, e, x, y, 96, 128, 15);
            return;
        }
        case kProjectile:
        case kScriptedAnimation: {
            if (e.width <= 0 || e.height <= 0) return;
            DrawPictureEntity(e, ex - e.width / 2 + 32, ey - e.height, e.width, e.height, e.sourceX, e.sourceY, e.imageGroup,
                              e.look, e.blendMode, e.blendValue);
            if (e.lightRadius > 0 && lattice_.LightingActive())
                PlaceLightAt(lighting::kLightBase, e.x, e.y, static_cast<int>(e.stepX), static_cast<int>(e.stepY), e.lightRed,
                             e.lightGreen, e.lightBlue, e.lightRadius, 255);
            return;
        }
        case kDecorationWithState:
        case kStaticDecoration: {
            const Wall* wall = WallById(e.look);
            const int W = wall != nullptr ? wall->width : kDefaultWallWidth;
            const int H = wall != nullptr ? wall->height : kDefaultWallHeight;
            if (e.kind == kDecorationWithState) {
                // A stateful decoration with hp 14 or less is tinted with channels that rise with
                // it: 0 gives 0x433407 and 14 gives 0x7B7A77. Above 14 it is keyed.
                const int s = e.hp;
                int mode = drivers::kBlitKeyed, value = 2;
                if (s <= 14) {
                    mode = drivers::kBlitTinted;
                    value = ((s << 18) + 0x430000) | (s * 1280 + 0x3400) | (s * 8 + 7);
                }
                // It stands 32 below the entity point, where the static kind stands 16 below.
                const int x = ex + 32 - W / 2, y = ey - H + 32;
                Blit(x, y, W, H, W * e.frame, 0, kWallGroup, e.look, mode, value);
                CompeteForHover(in, e, x, y, W, H, 16);
            } else {
                int f = e.frame;
                if (f < 0) return;
                // Frames 24-31 play back as 7-0, so the animation rises and falls, and negative
                // frames draw nothing; the frame picks a cell in an 8-column grid.
                if (f > 23) f = 31 - f;
                const int x = ex - W / 2 + 32, y = ey - H + 16;
                Blit(x, y, W, H, (f & 7) * W, (f >> 3) * H, kWallGroup, e.look, drivers::kBlitAdditive, 0);
                CompeteForHover(in, e, x, y, W, H, 16);
            }
            return;
        }
        default: return;
    }
}

void WorldScene::DrawCreature(const FrameInput& in, EntityView& e, int ex, int ey) {
    // The creature's hue turns with the scene's hue clock.
    const CreaturePicture picture = DrawCreatureBody({calls_.blit, calls_.stretchBlit, calls_.drawPC2}, e, ex, ey, hueClock_);
    if (!picture.drawn) return;
    CompeteForHover(in, e, picture.x, picture.y, picture.width, picture.height, 10);
    const client::data::MonsterType* type = client::data::MonsterTypeByNumber(e.monsterType);
    // The monster type's light radius is divided by 100 before it is placed, only while lighting
    // is active.
    if (type != nullptr && type->lightRadius > 0 && lattice_.LightingActive())
        PlaceLightAt(lighting::kLightBase, e.x, e.y, 0, 0, type->lightColour[0], type->lightColour[1], type->lightColour[2],
                     type->lightRadius / 100.0, 255);
}

}  // namespace world::render
