// The resource tables: fixed-size little-endian records that describe how floors, walls, creature
// bodies, item pictures, projectiles, attached effects and scripted animations look and behave.
// Each has a reader that builds its table from the file's bytes and a writer that makes the file
// from a table; the two extensions (walls, projectiles) write into their base table's entries.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/record_fields.h"

namespace client::data {

inline constexpr size_t kFramesPerSequence = 128;
template <typename T>
using PerFrame = std::array<T, kFramesPerSequence>;

// ---- resource.gtl: floors. Floor id n is record n - 1.
inline constexpr const char* kFloorFileName = "resource.gtl";
inline constexpr size_t kFloorRecordSize = 16;
namespace floor_offset {
inline constexpr size_t kGroundHeight = 0;
inline constexpr size_t kSpeedValue = 2;
inline constexpr size_t kKind = 4;
inline constexpr size_t kImageHeight = 6;
inline constexpr size_t kAnimationMask = 8;
}  // namespace floor_offset
// An image height of 0, or two blanks (a text field left empty by the editor), is the usual 32.
inline constexpr int16_t kDefaultFloorImageHeight = 32;
inline constexpr int16_t kBlankFloorImageHeight = 0x2020;

struct Floor {
    int16_t groundHeight = 0;
    int16_t speedValue = 0;  // speed factor (value + 100) / 100
    uint16_t kind = 0;
    int16_t imageHeight = kDefaultFloorImageHeight;
    uint32_t animationMask = 0;

    bool operator==(const Floor&) const = default;
};

// ---- resource.wtl and resource.wt2: walls. Record 0 of both files is not used; wall id n is
// record n.
inline constexpr const char* kWallFileName = "resource.wtl";
inline constexpr const char* kWallExtensionFileName = "resource.wt2";
inline constexpr size_t kWallRecordSize = 24;
inline constexpr size_t kWallExtensionRecordSize = 104;
inline constexpr size_t kMinimumWallFileSize = 2 * kWallRecordSize;
inline constexpr size_t kMinimumWallExtensionFileSize = kWallExtensionRecordSize;
namespace wall_offset {
inline constexpr size_t kWidth = 0;
inline constexpr size_t kHeight = 4;
inline constexpr size_t kAnimation = 8;
inline constexpr size_t kFlags = 12;
inline constexpr size_t kStepValues = 16;
inline constexpr size_t kKept = 20;
}  // namespace wall_offset
namespace wall_extension_offset {
inline constexpr size_t kLightDirection = 0;  // u8 x 8, per variant
inline constexpr size_t kLightRadius = 8;
inline constexpr size_t kLightBlue = 16;
inline constexpr size_t kLightGreen = 24;
inline constexpr size_t kLightRed = 32;
inline constexpr size_t kBlendMode = 40;
inline constexpr size_t kBlendValue = 41;
}  // namespace wall_extension_offset
inline constexpr size_t kWallVariants = 8;
// A wall without a size is drawn as the standard wall picture.
inline constexpr int32_t kDefaultWallWidth = 64;
inline constexpr int32_t kDefaultWallHeight = 128;
// The blend mode walls are drawn with when the extension gives none (values below 2).
inline constexpr int32_t kDefaultWallBlendMode = 1;

namespace wall_flag {
inline constexpr uint32_t kWalkable = 0x01;
inline constexpr uint32_t kTransparent = 0x02;
inline constexpr uint32_t kClassSeven = 0x04;
inline constexpr uint32_t kHeightSteps = 0x08;
inline constexpr uint32_t kDoor = 0x10;
inline constexpr uint32_t kBlocksWhileOpen = 0x20;
inline constexpr uint32_t kBlocksUntilOpen = 0x40;
}  // namespace wall_flag

struct Wall {
    int32_t width = kDefaultWallWidth;
    int32_t height = kDefaultWallHeight;
    int32_t animation = 0;
    uint32_t flags = 0;
    uint32_t stepValues = 0;  // bits 16 + 2v and 17 + 2v: the step value of variant v
    int16_t kept = 0;
    // From the extension.
    std::array<uint8_t, kWallVariants> lightDirection{};
    std::array<uint8_t, kWallVariants> lightRadius{};
    std::array<uint8_t, kWallVariants> lightBlue{};
    std::array<uint8_t, kWallVariants> lightGreen{};
    std::array<uint8_t, kWallVariants> lightRed{};
    int32_t blendMode = kDefaultWallBlendMode;
    int32_t blendValue = 0;

    int StepValue(int variant) const { return static_cast<int>((stepValues >> (16 + 2 * variant)) & 3u); }

    bool operator==(const Wall&) const = default;
};

// ---- resource.msl: creature bodies. Body n is record n - 1.
inline constexpr const char* kBodyFileName = "resource.msl";
inline constexpr size_t kBodyRecordSize = 40;
namespace body_offset {
inline constexpr size_t kWidth = 0;
inline constexpr size_t kHeight = 4;
inline constexpr size_t kKept8 = 8;
inline constexpr size_t kAttackFrames = 9;
inline constexpr size_t kHovering = 10;
inline constexpr size_t kKept11 = 11;
inline constexpr size_t kWalkFrameCount = 12;
inline constexpr size_t kWalkBackAndForth = 13;
inline constexpr size_t kAttackSound = 14;
inline constexpr size_t kDeathSound = 16;
inline constexpr size_t kAttackBackAndForth = 18;
inline constexpr size_t kAttackFrameCount = 19;
inline constexpr size_t kDeathFrameCount = 20;
inline constexpr size_t kKept21 = 21;
inline constexpr size_t kGroundFree = 22;
inline constexpr size_t kKept23 = 23;  // 5 bytes
inline constexpr size_t kDirectionRows = 28;
inline constexpr size_t kNamedSprites = 29;
inline constexpr size_t kKept30 = 30;  // 4 bytes
inline constexpr size_t kSpeedByte = 34;
inline constexpr size_t kAnimationFlags = 35;
}  // namespace body_offset

struct Body {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t kept8 = 0;
    uint8_t attackFrames = 0;  // 0: an attack plays as a single frame
    uint8_t hovering = 0;
    uint8_t kept11 = 0;
    uint8_t walkFrameCount = 0;
    uint8_t walkBackAndForth = 0;
    int16_t attackSound = 0;
    int16_t deathSound = 0;
    uint8_t attackBackAndForth = 0;
    uint8_t attackFrameCount = 0;
    uint8_t deathFrameCount = 0;
    uint8_t kept21 = 0;
    uint8_t groundFree = 0;
    std::array<uint8_t, 5> kept23{};
    uint8_t directionRows = 0;
    uint8_t namedSprites = 0;
    std::array<uint8_t, 4> kept30{};
    uint8_t speedByte = 0;
    uint8_t animationFlags = 0;  // bit 0: always animated

    bool operator==(const Body&) const = default;
};

// ---- resource.obi: item pictures. Picture n is record n - 1.
inline constexpr const char* kItemPictureFileName = "resource.obi";
inline constexpr size_t kItemPictureRecordSize = 16;
// A picture without a width, and one outside the table, is drawn in the standard item cell.
inline constexpr int32_t kDefaultItemPictureSize = 48;

struct ItemPicture {
    int32_t width = kDefaultItemPictureSize;
    int32_t height = kDefaultItemPictureSize;
    int32_t kept = 0;

    bool operator==(const ItemPicture&) const = default;
};

// ---- resource.pjl and resource.pj2: projectiles. Type t is record t - 1 of both files.
inline constexpr const char* kProjectileFileName = "resource.pjl";
inline constexpr const char* kProjectileExtensionFileName = "resource.pj2";
inline constexpr size_t kProjectileRecordSize = 781;
inline constexpr size_t kProjectileExtensionRecordSize = 1536;
namespace projectile_offset {
inline constexpr size_t kTempo = 0;
inline constexpr size_t kKept2 = 2;
inline constexpr size_t kImpactFrame = 3;
inline constexpr size_t kImageGroup = 4;
inline constexpr size_t kImageNumber = 6;
inline constexpr size_t kSpeedFactor = 8;
inline constexpr size_t kFrameValue = 136;
inline constexpr size_t kFade = 264;
inline constexpr size_t kSound = 392;
inline constexpr size_t kNextRule = 520;
inline constexpr size_t kJumpTarget = 648;
inline constexpr size_t kFlags = 776;
inline constexpr size_t kKept777 = 777;
inline constexpr size_t kKept779 = 779;
}  // namespace projectile_offset
namespace projectile_extension_offset {
inline constexpr size_t kLightRadius = 0;  // u16 x 128
inline constexpr size_t kLightRed = 256;
inline constexpr size_t kLightGreen = 384;
inline constexpr size_t kLightBlue = 512;
inline constexpr size_t kKept = 640;
}  // namespace projectile_extension_offset

struct Projectile {
    int16_t tempo = 0;
    uint8_t kept2 = 0;
    uint8_t impactFrame = 0;
    int16_t imageGroup = 0;
    int16_t imageNumber = 0;
    PerFrame<uint8_t> speedFactor{};
    PerFrame<uint8_t> frameValue{};
    PerFrame<uint8_t> fade{};
    PerFrame<uint8_t> sound{};
    PerFrame<uint8_t> nextRule{};
    PerFrame<uint8_t> jumpTarget{};
    uint8_t flags = 0;
    int16_t kept777 = 0;
    int16_t kept779 = 0;
    // From the extension; a frame of radius 0 gives no light.
    PerFrame<uint16_t> lightRadius{};
    PerFrame<uint8_t> lightRed{};
    PerFrame<uint8_t> lightGreen{};
    PerFrame<uint8_t> lightBlue{};
    uint8_t extensionKept = 0;

    bool operator==(const Projectile&) const = default;
};

// ---- resource.aee: attached effects. Effect n is record n, counting from 0.
inline constexpr const char* kEffectFileName = "resource.aee";
inline constexpr size_t kEffectRecordSize = 1600;
namespace effect_offset {
inline constexpr size_t kTempo = 0;
inline constexpr size_t kKept2 = 2;
inline constexpr size_t kAttachValue = 4;
inline constexpr size_t kDrawnBehind = 6;
inline constexpr size_t kFrameByteA = 7;
inline constexpr size_t kBlendCode = 135;
inline constexpr size_t kPicture = 263;  // i32 x 128
inline constexpr size_t kOffsetX = 775;
inline constexpr size_t kOffsetY = 903;
inline constexpr size_t kSound = 1031;
inline constexpr size_t kNextRule = 1159;
inline constexpr size_t kJumpTarget = 1287;
inline constexpr size_t kFrameByteB = 1415;
inline constexpr size_t kDrawingValue = 1543;
inline constexpr size_t kBehindDrawingValue = 1545;
}  // namespace effect_offset

struct Effect {
    int16_t tempo = 0;
    int16_t kept2 = 0;
    int16_t attachValue = 0;  // below 1: cannot be attached
    uint8_t drawnBehind = 0;
    PerFrame<uint8_t> frameByteA{};
    PerFrame<uint8_t> blendCode{};
    PerFrame<int32_t> picture{};
    PerFrame<uint8_t> offsetX{};  // + 128
    PerFrame<uint8_t> offsetY{};  // + 128
    PerFrame<uint8_t> sound{};
    PerFrame<uint8_t> nextRule{};
    PerFrame<uint8_t> jumpTarget{};
    PerFrame<uint8_t> frameByteB{};
    int16_t drawingValue = 0;
    int16_t behindDrawingValue = 0;

    bool operator==(const Effect&) const = default;
};

// ---- resource.blz: scripted animations. Animation a is record a, counting from 0; the record's
// first bytes are a run of 16-bit values.
inline constexpr const char* kAnimationFileName = "resource.blz";
inline constexpr size_t kAnimationRecordSize = 3072;
namespace animation_index {  // index of the 16-bit value
inline constexpr size_t kTempo = 0;
inline constexpr size_t kImageGroup = 1;
inline constexpr size_t kImageNumber = 2;
inline constexpr size_t kWidth = 3;
inline constexpr size_t kHeight = 131;
inline constexpr size_t kOffsetX = 259;
inline constexpr size_t kOffsetY = 387;
inline constexpr size_t kSourceColumn = 515;
inline constexpr size_t kSound = 643;
inline constexpr size_t kBlendCode = 771;
inline constexpr size_t kBlendValue = 899;
inline constexpr size_t kNextRule = 1027;
inline constexpr size_t kJumpTarget = 1155;
inline constexpr size_t kKept = 1283;
inline constexpr size_t kValueCount = 1411;
}  // namespace animation_index

struct Animation {
    int16_t tempo = 0;
    int16_t imageGroup = 0;
    int16_t imageNumber = 0;
    PerFrame<int16_t> width{};
    PerFrame<int16_t> height{};
    PerFrame<int16_t> offsetX{};
    PerFrame<int16_t> offsetY{};
    PerFrame<int16_t> sourceColumn{};
    PerFrame<int16_t> sound{};
    PerFrame<int16_t> blendCode{};
    PerFrame<int16_t> blendValue{};
    PerFrame<int16_t> nextRule{};
    PerFrame<int16_t> jumpTarget{};
    PerFrame<int16_t> kept{};

    bool operator==(const Animation&) const = default;
};

// Next-frame rules shared by the frame sequences.
inline constexpr int kNextFrame = 0;
inline constexpr int kJumpToFrame = 1;
inline constexpr int kStayOnFrame = 2;

// Readers: false when the file is too short to hold the table (nothing is changed then). The
// extension readers write into the entries their base table already holds, and ignore records
// beyond it.
bool ParseFloors(std::span<const uint8_t> file, std::vector<Floor>* floors);
bool ParseWalls(std::span<const uint8_t> file, std::vector<Wall>* walls);
bool ParseWallExtensions(std::span<const uint8_t> file, std::vector<Wall>* walls);
bool ParseBodies(std::span<const uint8_t> file, std::vector<Body>* bodies);
bool ParseItemPictures(std::span<const uint8_t> file, std::vector<ItemPicture>* pictures);
bool ParseProjectiles(std::span<const uint8_t> file, std::vector<Projectile>* projectiles);
bool ParseProjectileExtensions(std::span<const uint8_t> file, std::vector<Projectile>* projectiles);
bool ParseEffects(std::span<const uint8_t> file, std::vector<Effect>* effects);
bool ParseAnimations(std::span<const uint8_t> file, std::vector<Animation>* animations);

Bytes WriteFloors(std::span<const Floor> floors);
Bytes WriteWalls(std::span<const Wall> walls);           // with the unused record 0
Bytes WriteWallExtensions(std::span<const Wall> walls);  // likewise
Bytes WriteBodies(std::span<const Body> bodies);
Bytes WriteItemPictures(std::span<const ItemPicture> pictures);
Bytes WriteProjectiles(std::span<const Projectile> projectiles);
Bytes WriteProjectileExtensions(std::span<const Projectile> projectiles);
Bytes WriteEffects(std::span<const Effect> effects);
Bytes WriteAnimations(std::span<const Animation> animations);

}  // namespace client::data
