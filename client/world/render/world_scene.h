// The drawn world: the view around the origin, the tiles visited back to front storey by storey
// with the entities of each tile, and around them the light lattice, the sky, particles, doors and
// area effects. The game loop runs it in three places of a frame: the weather step first, then the
// world drawing (door fades, the ambient and the tiles), then the particles and the light pass.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "drivers/display_driver.h"
#include "world/lighting/game_random.h"
#include "world/lighting/light_lattice.h"
#include "world/lighting/map_effects.h"
#include "world/lighting/particles.h"
#include "world/lighting/projectiles.h"
#include "world/lighting/sky.h"
#include "world/map_store.h"
#include "world/render/draw_lists.h"
#include "world/render/entity_view.h"
#include "world/render/figure_drawing.h"

namespace world::render {

inline constexpr int kViewWidth = 640, kViewHeight = 352;
inline constexpr int kDiagonals = 90;
inline constexpr int kTileWidth = 64, kTileHeight = 32, kStoreyHeight = 96;
inline constexpr int kFloorGroup = 1, kWallGroup = 3, kCreatureGroup = 4, kItemGroup = 5, kGateGroup = 10;
// Attached effects: each frame's picture is one cell of this group, centred on the entity's foot.
inline constexpr int kEffectGroup = 12, kEffectCell = 64;
inline constexpr int kVoidFloor = 486;
inline constexpr int kSectorEdgeFloor = 25, kSectorCornerFloor = 167;
inline constexpr int kGatePicture = 100;
inline constexpr int kShakeUnits = 20;
inline constexpr double kFloorPhaseRate = 0.4;
inline constexpr int kFloorPhases = 16;
inline constexpr int kNoHover = 99;
// Speech bubbles: wrapped to this width, centred over the speaker, their last line this far above
// the entity point.
inline constexpr int kBubbleWidth = 200, kBubbleHeight = 100, kBubbleRise = 100;
inline constexpr uint32_t kBubbleColour = 0xFFFFFF;
inline constexpr const char* kInvalidLightLine = "Invalid light in this area - please notify a GM.";

// The driver entries the world draws with; the game fills them from the display driver, tests from
// a recorder.
struct DisplayCalls {
    drivers::BlitFn blit = nullptr;
    drivers::StretchBlitFn stretchBlit = nullptr;
    drivers::DrawPC2Fn drawPC2 = nullptr;
    drivers::FilledBoxFn filledBox = nullptr;
    drivers::FeDrawTextFn drawText = nullptr;
    drivers::LbAssignColorsFn lbAssignColors = nullptr;
    drivers::LbAdditiveFn lbAdditive = nullptr;
    drivers::LbProcessFn lbProcess = nullptr;
    drivers::LbParticleFn lbParticle = nullptr;
    drivers::PushClipRegionFn pushClip = nullptr;
    drivers::PopClipRegionFn popClip = nullptr;
};

struct ViewState {
    int vx = 256, vy = 256, vz = 0;
    double sx = 0, sy = 0, sz = 0;
    double shake = 0, strongShake = 0;
    int jitterX = 0, jitterY = 0;
    double floorPhase = 0;
    int hiddenFloor = 0;
    int roofCutOff = kNoCutOff;
};

struct SceneSettings {
    bool highQualityLighting = false;  // [Display] HQLighting
    bool filter = true;                // [Display] HQFilter
    bool motionBlur = false;           // [Display] MotionBlur
    bool noMonsters = false;           // [Parents] NoMonsters
    bool noPlayers = false;            // [Parents] NoPlayers
    bool sectorGrid = false;           // the console's "grid"
    bool editorOpen = false;
    // The map editor's Properties tool: every storey's property drawn as a red box with its text.
    bool propertyOverlay = false;
    bool musicOn = true;
    bool hoverLabel = true;            // the name and health of what the pointer rests on
    int fontSlot = 0;                  // the driver's font slot of bubbles and labels
};

// What the frame needs from the rest of the game.
struct FrameInput {
    const MapStore* store = nullptr;
    int map = -1;
    double t = 1.0;          // frame time factor
    uint32_t nowMs = 0;
    std::vector<EntityView*> entities;
    int pointerX = -1, pointerY = -1;
    int ownX = 0, ownY = 0, ownLevel = 0;  // the own character's target position
    bool ownDead = false;
    bool ownFrozen = false;
};

struct Hover {
    int score = kNoHover;
    const EntityView* entity = nullptr;
    int kind = -1, id = -1;
    std::string name, title, alignment;
    // The picture's top centre, where the label stands; the health bar's fill (0..1), -1 for none.
    int labelX = 0, labelY = 0;
    double health = -1;
};

// The property overlay: a red box and the property's text over each storey that has one.
inline constexpr uint32_t kOverlayBoxColour = 0xFF0000, kOverlayTextColour = 0xFFFFFF;
// The text the overlay shows for a storey's property; empty for kinds and values it does not name.
std::string PropertyOverlayText(const LevelRecord& record);

// The label over the hovered entity: its text lines upward from just above the picture, the
// health bar between them and the picture.
inline constexpr int kLabelWidth = 200, kLabelLineHeight = 14, kLabelGap = 4;
inline constexpr int kHealthBarWidth = 40, kHealthBarHeight = 4;
inline constexpr uint32_t kLabelColour = 0xFFFFFF, kHealthBarBack = 0x300808, kHealthBarFill = 0xD02020;
inline constexpr int kMonsterHealthScale = 127;

class WorldScene {
public:
    WorldScene();

    DisplayCalls& Calls() { return calls_; }
    SceneSettings& Settings() { return settings_; }
    ViewState& View() { return view_; }
    const ViewState& View() const { return view_; }
    DrawLists& Lists() { return lists_; }
    lighting::LightLattice& Lattice() { return lattice_; }
    lighting::Sky& TheSky() { return sky_; }
    lighting::ParticleSystem& Particles() { return particles_; }
    lighting::DoorBook& Doors() { return doors_; }
    lighting::AreaEffects& Areas() { return areas_; }
    lighting::Projectiles& Flying() { return projectiles_; }
    const Hover& LastHover() const { return hover_; }
    void SetLineSink(std::function<void(const std::string&)> lines) { lines_ = std::move(lines); }
    // Builds the lattice from the driver's grid (after the light blending was enabled).
    void BuildLattice(drivers::LbRetrieveGridSizeFn size, drivers::LbRetrieveGridRCFn nodes);

    // The view origin: clamped to the map; the occlusion grid follows it.
    void SetOrigin(const MapStore* store, int x, int y, int z);
    void SetScroll(double sx, double sy, double sz);
    void StartShake(bool strong);
    // Map changes: doors and area effects belong to the map left behind.
    void LeftMap();

    // Section 0: the weather and the particle clocks.
    void StepWeather(const FrameInput& in);
    // Draw lists from the frame's entities and the projectiles, which fly one frame first (the entity
    // frame pass calls it once per frame).
    void BuildDrawLists(const FrameInput& in);
    // Section 4: door fades, the ambient, the world.
    void DrawWorld(const FrameInput& in);
    // Section 5: particles and the light pass (skipped while the map editor is open), the speech
    // bubbles over their speakers and the hovered entity's label, then the screen wave.
    void Lights(const FrameInput& in);

    // The tile under a screen point at the view level.
    void TileAt(int screenX, int screenY, int* x, int* y) const;
    int AmbientThisFrame() const { return ambient_; }
    int DarknessThisFrame() const { return darkness_; }

private:
    void FrameStart(const FrameInput& in);
    void RebuildOcclusion(const MapStore* store);
    void DrawTile(const FrameInput& in, int x, int y, int i, int j, int mx, int my);
    template <typename Visit>
    void ForEachViewTile(Visit&& visit) const;
    void DrawFloor(uint16_t word, int x, int y, bool animated);
    void DrawWall(const FrameInput& in, int wallId, int variant, int x, int yk, int mx, int my, int k);
    void RunScript(const FrameInput& in, const LevelRecord& record, int mx, int my, int k);
    void DrawEntities(const FrameInput& in, int i, int j, int level, int x, int y);
    void DrawEntity(const FrameInput& in, EntityView& e, int ex, int ey);
    void DrawEffects(const std::vector<AttachedView>& effects, bool behind, int ex, int ey);
    bool Hidden(const EntityView& e) const;
    void DrawCreature(const FrameInput& in, EntityView& e, int ex, int ey);
    void DrawPictureEntity(EntityView& e, int x, int y, int w, int h, int sx, int sy, int group, int number, int mode,
                           int value);
    void CompeteForHover(const FrameInput& in, const EntityView& e, int left, int top, int w, int h, int base);
    void PlaceEntityLight(const EntityView& e);
    void PlaceLightAt(int kind, int mx, int my, int dx, int dy, int r, int g, int b, double radius, int alpha);
    void Overlays(const FrameInput& in);
    void PropertyOverlay(const FrameInput& in);
    void DrawBubbles();
    void DrawHoverLabel();
    void Blit(int x, int y, int w, int h, int sx, int sy, int group, int number, int mode, int value);

    DisplayCalls calls_;
    SceneSettings settings_;
    ViewState view_;
    DrawLists lists_;
    lighting::LightLattice lattice_;
    lighting::Sky sky_;
    lighting::ParticleSystem particles_;
    lighting::DoorBook doors_;
    lighting::AreaEffects areas_;
    lighting::Projectiles projectiles_;
    GameRandom shakeRandom_{99};
    Hover hover_;
    std::function<void(const std::string&)> lines_;
    std::set<uint32_t> reportedLights_;  // tiles whose bad light was reported on this map
    int ambient_ = 255;
    int darkness_ = 0;
    double hueClock_ = 0, gateClock_ = 0;
    bool highQualityBuilt_ = false;
    int occlusionX_ = -1, occlusionY_ = -1, occlusionLevel_ = -1;
    const MapStore* occlusionStore_ = nullptr;
    struct Blur {
        bool held = false;
        int x, y, w, h, sx, sy, group, number;
    };
    // Pictures remembered for motion blur, by kind and id (entity views are rebuilt every frame).
    std::vector<std::pair<uint64_t, Blur>> blur_;
    struct PendingBubble {
        std::string text;
        int x, y;  // the speaker's entity point
    };
    // The frame's bubbles, drawn over the lit world so later tiles and the night do not cover them.
    std::vector<PendingBubble> bubbles_;
};

}  // namespace world::render
