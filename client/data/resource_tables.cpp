/*
 * Converts the resource tables between their fixed-size little-endian records and the structs the
 * client uses: floors, walls with their light extension, bodies, item pictures, projectiles with
 * their light extension, attached effects and scripted animations. Each table has a private
 * function that parses one record and one that writes it, and the shared ParseRecords and
 * WriteRecords loops apply these to a whole file. The public readers return false and leave the
 * table untouched when the file is too short, and otherwise replace the table. The extension
 * readers fill only entries the base table already holds, so the base file must be read first.
 * Some readers replace empty or blank values with defaults, so those records are not written back
 * as they were read.
 */
#include "data/resource_tables.h"

#include <algorithm>

namespace client::data {
namespace {

using formats::LoadI32;
using formats::LoadU16;
using formats::LoadU32;
using formats::StoreI32;
using formats::StoreU16;
using formats::StoreU32;

// Each helper copies as many bytes as its span holds, so the array type (a 128-entry PerFrame or a
// fixed array) sets the width of the field.
void LoadBytes(const uint8_t* at, std::span<uint8_t> out) { std::copy(at, at + out.size(), out.begin()); }
void StoreBytes(uint8_t* at, std::span<const uint8_t> in) { std::copy(in.begin(), in.end(), at); }

// Reads `count` whole records with `parse`; a trailing partial record is ignored.
template <typename Record, typename Parse>
std::vector<Record> ParseRecords(std::span<const uint8_t> file, size_t recordSize, size_t first, Parse parse) {
    // Record i of the file becomes entry i - first, so the leading `first` records are skipped.
    // For example, a file of 2.5 records read with first = 1 gives total = 2 and a single entry,
    // taken from record 1. When total is not above first, the result is empty.
    std::vector<Record> records;
    const size_t total = WholeRecords(file.size(), recordSize);
    if (total > first) records.reserve(total - first);
    for (size_t i = first; i < total; ++i) records.push_back(parse(file.data() + i * recordSize));
    return records;
}

// The byte vector starts zero-filled, so the `first` leading records, and any byte a write
// function does not set, are written as zeros. For example, 2 walls written with first = 1 give a
// three-record file whose record 0 is all zero.
template <typename Record, typename Write>
Bytes WriteRecords(std::span<const Record> records, size_t recordSize, size_t first, Write write) {
    Bytes file((records.size() + first) * recordSize);
    for (size_t i = 0; i < records.size(); ++i) write(records[i], file.data() + (i + first) * recordSize);
    return file;
}

// ---- floors
Floor ParseFloor(const uint8_t* r) {
    namespace f = floor_offset;
    Floor floor;
    floor.groundHeight = LoadI16(r + f::kGroundHeight);
    floor.speedValue = LoadI16(r + f::kSpeedValue);
    floor.kind = LoadU16(r + f::kKind);
    floor.imageHeight = LoadI16(r + f::kImageHeight);
    // A height of 0 or kBlankFloorImageHeight reads as kDefaultFloorImageHeight. WriteFloor stores
    // the replaced value, so neither of those two codes comes back after a read and a write.
    if (floor.imageHeight == 0 || floor.imageHeight == kBlankFloorImageHeight) floor.imageHeight = kDefaultFloorImageHeight;
    floor.animationMask = LoadU32(r + f::kAnimationMask);
    return floor;
}

void WriteFloor(const Floor& floor, uint8_t* r) {
    namespace f = floor_offset;
    // Writes the same five fields at the offsets ParseFloor reads; any other byte of the record
    // stays zero.
    StoreI16(r + f::kGroundHeight, floor.groundHeight);
    StoreI16(r + f::kSpeedValue, floor.speedValue);
    StoreU16(r + f::kKind, floor.kind);
    StoreI16(r + f::kImageHeight, floor.imageHeight);
    StoreU32(r + f::kAnimationMask, floor.animationMask);
}

// ---- walls
Wall ParseWall(const uint8_t* r) {
    namespace w = wall_offset;
    Wall wall;
    // Width, height and animation are signed 32-bit values, and flags and step values are unsigned
    // 32-bit; kept is a 16-bit value carried through for the writer.
    wall.width = LoadI32(r + w::kWidth);
    wall.height = LoadI32(r + w::kHeight);
    wall.animation = LoadI32(r + w::kAnimation);
    wall.flags = LoadU32(r + w::kFlags);
    wall.stepValues = LoadU32(r + w::kStepValues);
    wall.kept = LoadI16(r + w::kKept);
    // Either zero dimension is enough. A wall 0 wide and 40 high also becomes kDefaultWallWidth by
    // kDefaultWallHeight and loses its animation, step values and kept value.
    if (wall.width == 0 || wall.height == 0) {
        // An unsized wall is the standard wall picture; its behaviour (the flags) stays.
        wall.width = kDefaultWallWidth;
        wall.height = kDefaultWallHeight;
        wall.animation = 0;
        wall.stepValues = 0;
        wall.kept = 0;
    }
    return wall;
}

void WriteWall(const Wall& wall, uint8_t* r) {
    namespace w = wall_offset;
    StoreI32(r + w::kWidth, wall.width);
    StoreI32(r + w::kHeight, wall.height);
    StoreI32(r + w::kAnimation, wall.animation);
    StoreU32(r + w::kFlags, wall.flags);
    StoreU32(r + w::kStepValues, wall.stepValues);
    StoreI16(r + w::kKept, wall.kept);
}

void ParseWallExtension(const uint8_t* r, Wall* wall) {
    namespace x = wall_extension_offset;
    // The five light runs are single bytes per entry, read in the record's order: direction,
    // radius, then blue, green, red.
    LoadBytes(r + x::kLightDirection, wall->lightDirection);
    LoadBytes(r + x::kLightRadius, wall->lightRadius);
    LoadBytes(r + x::kLightBlue, wall->lightBlue);
    LoadBytes(r + x::kLightGreen, wall->lightGreen);
    LoadBytes(r + x::kLightRed, wall->lightRed);
    // Blend mode bytes 0 and 1 both read as kDefaultWallBlendMode with a blend value of 0, and the
    // stored blend value is not read. From 2 upward, both the mode and the value come from the
    // record.
    if (r[x::kBlendMode] < 2) {
        wall->blendMode = kDefaultWallBlendMode;
        wall->blendValue = 0;
    } else {
        wall->blendMode = r[x::kBlendMode];
        wall->blendValue = LoadI32(r + x::kBlendValue);
    }
}

void WriteWallExtension(const Wall& wall, uint8_t* r) {
    namespace x = wall_extension_offset;
    StoreBytes(r + x::kLightDirection, wall.lightDirection);
    StoreBytes(r + x::kLightRadius, wall.lightRadius);
    StoreBytes(r + x::kLightBlue, wall.lightBlue);
    StoreBytes(r + x::kLightGreen, wall.lightGreen);
    StoreBytes(r + x::kLightRed, wall.lightRed);
    // blendMode is an int in the struct but a single byte in the record, so values below 0 are
    // written as 0 and values above 255 as 255.
    r[x::kBlendMode] = static_cast<uint8_t>(std::clamp(wall.blendMode, 0, 255));
    StoreI32(r + x::kBlendValue, wall.blendValue);
}

// ---- bodies
Body ParseBody(const uint8_t* r) {
    namespace b = body_offset;
    Body body;
    body.width = LoadI32(r + b::kWidth);
    body.height = LoadI32(r + b::kHeight);
    // The fields named kept are read only so that WriteBody can put them back at the same offsets;
    // kept23 and kept30 are byte runs whose lengths come from their arrays.
    body.kept8 = r[b::kKept8];
    body.attackFrames = r[b::kAttackFrames];
    body.hovering = r[b::kHovering];
    body.kept11 = r[b::kKept11];
    body.walkFrameCount = r[b::kWalkFrameCount];
    body.walkBackAndForth = r[b::kWalkBackAndForth];
    // The two sounds are signed 16-bit values; every other field after the width and height is a
    // single byte or a byte run.
    body.attackSound = LoadI16(r + b::kAttackSound);
    body.deathSound = LoadI16(r + b::kDeathSound);
    body.attackBackAndForth = r[b::kAttackBackAndForth];
    body.attackFrameCount = r[b::kAttackFrameCount];
    body.deathFrameCount = r[b::kDeathFrameCount];
    body.kept21 = r[b::kKept21];
    body.groundFree = r[b::kGroundFree];
    LoadBytes(r + b::kKept23, body.kept23);
    body.directionRows = r[b::kDirectionRows];
    body.namedSprites = r[b::kNamedSprites];
    LoadBytes(r + b::kKept30, body.kept30);
    body.speedByte = r[b::kSpeedByte];
    body.animationFlags = r[b::kAnimationFlags];
    return body;
}

void WriteBody(const Body& body, uint8_t* r) {
    namespace b = body_offset;
    // Mirrors ParseBody field for field, so a body that is read and written again returns every
    // byte the parser covers.
    StoreI32(r + b::kWidth, body.width);
    StoreI32(r + b::kHeight, body.height);
    r[b::kKept8] = body.kept8;
    r[b::kAttackFrames] = body.attackFrames;
    r[b::kHovering] = body.hovering;
    r[b::kKept11] = body.kept11;
    r[b::kWalkFrameCount] = body.walkFrameCount;
    r[b::kWalkBackAndForth] = body.walkBackAndForth;
    StoreI16(r + b::kAttackSound, body.attackSound);
    StoreI16(r + b::kDeathSound, body.deathSound);
    r[b::kAttackBackAndForth] = body.attackBackAndForth;
    r[b::kAttackFrameCount] = body.attackFrameCount;
    r[b::kDeathFrameCount] = body.deathFrameCount;
    r[b::kKept21] = body.kept21;
    r[b::kGroundFree] = body.groundFree;
    StoreBytes(r + b::kKept23, body.kept23);
    r[b::kDirectionRows] = body.directionRows;
    r[b::kNamedSprites] = body.namedSprites;
    StoreBytes(r + b::kKept30, body.kept30);
    r[b::kSpeedByte] = body.speedByte;
    r[b::kAnimationFlags] = body.animationFlags;
}

// ---- item pictures
constexpr size_t kItemPictureWidth = 0;
constexpr size_t kItemPictureHeight = 4;
constexpr size_t kItemPictureKept = 8;

// An item picture record holds three signed 32-bit values, at bytes 0, 4 and 8.
ItemPicture ParseItemPicture(const uint8_t* r) {
    ItemPicture picture;
    picture.width = LoadI32(r + kItemPictureWidth);
    picture.height = LoadI32(r + kItemPictureHeight);
    picture.kept = LoadI32(r + kItemPictureKept);
    // A zero width marks an empty picture: the whole entry is reset to a default-constructed
    // ItemPicture, dropping the stored height and kept value.
    if (picture.width == 0) picture = ItemPicture{};
    return picture;
}

void WriteItemPicture(const ItemPicture& picture, uint8_t* r) {
    // A reset entry writes its default values, so the other fields of a zero-width record are not
    // written back as they were read.
    StoreI32(r + kItemPictureWidth, picture.width);
    StoreI32(r + kItemPictureHeight, picture.height);
    StoreI32(r + kItemPictureKept, picture.kept);
}

// ---- projectiles
Projectile ParseProjectile(const uint8_t* r) {
    namespace p = projectile_offset;
    Projectile projectile;
    projectile.tempo = LoadI16(r + p::kTempo);
    // kept2, kept777 and kept779 are read only so that WriteProjectile can put them back at the
    // same offsets.
    projectile.kept2 = r[p::kKept2];
    projectile.impactFrame = r[p::kImpactFrame];
    projectile.imageGroup = LoadI16(r + p::kImageGroup);
    projectile.imageNumber = LoadI16(r + p::kImageNumber);
    // Each per-frame run is one byte per frame, 128 bytes in all.
    LoadBytes(r + p::kSpeedFactor, projectile.speedFactor);
    LoadBytes(r + p::kFrameValue, projectile.frameValue);
    LoadBytes(r + p::kFade, projectile.fade);
    LoadBytes(r + p::kSound, projectile.sound);
    LoadBytes(r + p::kNextRule, projectile.nextRule);
    LoadBytes(r + p::kJumpTarget, projectile.jumpTarget);
    projectile.flags = r[p::kFlags];
    projectile.kept777 = LoadI16(r + p::kKept777);
    projectile.kept779 = LoadI16(r + p::kKept779);
    return projectile;
}

void WriteProjectile(const Projectile& projectile, uint8_t* r) {
    namespace p = projectile_offset;
    StoreI16(r + p::kTempo, projectile.tempo);
    r[p::kKept2] = projectile.kept2;
    r[p::kImpactFrame] = projectile.impactFrame;
    StoreI16(r + p::kImageGroup, projectile.imageGroup);
    StoreI16(r + p::kImageNumber, projectile.imageNumber);
    StoreBytes(r + p::kSpeedFactor, projectile.speedFactor);
    StoreBytes(r + p::kFrameValue, projectile.frameValue);
    StoreBytes(r + p::kFade, projectile.fade);
    StoreBytes(r + p::kSound, projectile.sound);
    StoreBytes(r + p::kNextRule, projectile.nextRule);
    StoreBytes(r + p::kJumpTarget, projectile.jumpTarget);
    r[p::kFlags] = projectile.flags;
    StoreI16(r + p::kKept777, projectile.kept777);
    StoreI16(r + p::kKept779, projectile.kept779);
}

void ParseProjectileExtension(const uint8_t* r, Projectile* projectile) {
    namespace x = projectile_extension_offset;
    // Radii are 16-bit, with frame f at kLightRadius + 2f, and the three one-byte colour runs
    // follow them.
    for (size_t f = 0; f < kFramesPerSequence; ++f) projectile->lightRadius[f] = LoadU16(r + x::kLightRadius + 2 * f);
    LoadBytes(r + x::kLightRed, projectile->lightRed);
    LoadBytes(r + x::kLightGreen, projectile->lightGreen);
    LoadBytes(r + x::kLightBlue, projectile->lightBlue);
    projectile->extensionKept = r[x::kKept];
}

void WriteProjectileExtension(const Projectile& projectile, uint8_t* r) {
    namespace x = projectile_extension_offset;
    for (size_t f = 0; f < kFramesPerSequence; ++f) StoreU16(r + x::kLightRadius + 2 * f, projectile.lightRadius[f]);
    StoreBytes(r + x::kLightRed, projectile.lightRed);
    StoreBytes(r + x::kLightGreen, projectile.lightGreen);
    StoreBytes(r + x::kLightBlue, projectile.lightBlue);
    r[x::kKept] = projectile.extensionKept;
}

// ---- attached effects
Effect ParseEffect(const uint8_t* r) {
    namespace e = effect_offset;
    Effect effect;
    // tempo, kept2 and attachValue are signed 16-bit values, and drawnBehind is a single byte.
    effect.tempo = LoadI16(r + e::kTempo);
    effect.kept2 = LoadI16(r + e::kKept2);
    effect.attachValue = LoadI16(r + e::kAttachValue);
    effect.drawnBehind = r[e::kDrawnBehind];
    LoadBytes(r + e::kFrameByteA, effect.frameByteA);
    LoadBytes(r + e::kBlendCode, effect.blendCode);
    // Pictures are the only 32-bit per-frame run: frame f sits at kPicture + 4f, so the run spans
    // 512 bytes.
    for (size_t f = 0; f < kFramesPerSequence; ++f) effect.picture[f] = LoadI32(r + e::kPicture + 4 * f);
    LoadBytes(r + e::kOffsetX, effect.offsetX);
    LoadBytes(r + e::kOffsetY, effect.offsetY);
    LoadBytes(r + e::kSound, effect.sound);
    LoadBytes(r + e::kNextRule, effect.nextRule);
    LoadBytes(r + e::kJumpTarget, effect.jumpTarget);
    LoadBytes(r + e::kFrameByteB, effect.frameByteB);
    // The record ends with two signed 16-bit values, drawingValue and behindDrawingValue.
    effect.drawingValue = LoadI16(r + e::kDrawingValue);
    effect.behindDrawingValue = LoadI16(r + e::kBehindDrawingValue);
    return effect;
}

void WriteEffect(const Effect& effect, uint8_t* r) {
    namespace e = effect_offset;
    StoreI16(r + e::kTempo, effect.tempo);
    StoreI16(r + e::kKept2, effect.kept2);
    StoreI16(r + e::kAttachValue, effect.attachValue);
    r[e::kDrawnBehind] = effect.drawnBehind;
    StoreBytes(r + e::kFrameByteA, effect.frameByteA);
    StoreBytes(r + e::kBlendCode, effect.blendCode);
    for (size_t f = 0; f < kFramesPerSequence; ++f) StoreI32(r + e::kPicture + 4 * f, effect.picture[f]);
    StoreBytes(r + e::kOffsetX, effect.offsetX);
    StoreBytes(r + e::kOffsetY, effect.offsetY);
    StoreBytes(r + e::kSound, effect.sound);
    StoreBytes(r + e::kNextRule, effect.nextRule);
    StoreBytes(r + e::kJumpTarget, effect.jumpTarget);
    StoreBytes(r + e::kFrameByteB, effect.frameByteB);
    StoreI16(r + e::kDrawingValue, effect.drawingValue);
    StoreI16(r + e::kBehindDrawingValue, effect.behindDrawingValue);
}

// ---- scripted animations: the per-frame runs in record order, so reader and writer share one list.
std::array<PerFrame<int16_t>*, 11> AnimationRuns(Animation& a) {
    // The order of this list is the order in the record. ParseAnimation and WriteAnimation both
    // walk it, so adding, removing or reordering a run shifts the offset of every later run for
    // reading and writing at once.
    return {&a.width, &a.height, &a.offsetX, &a.offsetY, &a.sourceColumn, &a.sound,
            &a.blendCode, &a.blendValue, &a.nextRule, &a.jumpTarget, &a.kept};
}

Animation ParseAnimation(const uint8_t* r) {
    namespace a = animation_index;
    Animation animation;
    // animation_index counts 16-bit values, so each byte offset is twice the index.
    animation.tempo = LoadI16(r + 2 * a::kTempo);
    animation.imageGroup = LoadI16(r + 2 * a::kImageGroup);
    animation.imageNumber = LoadI16(r + 2 * a::kImageNumber);
    // The values follow one another from kWidth with no gaps: frame f of run k is at index kWidth
    // + 128k + f. For example, sound is the sixth run (k = 5), so its frame 3 is at index kWidth +
    // 643, which is byte 2 × (kWidth + 643).
    size_t index = a::kWidth;
    for (PerFrame<int16_t>* run : AnimationRuns(animation))
        for (int16_t& value : *run) value = LoadI16(r + 2 * index++);
    return animation;
}

void WriteAnimation(const Animation& animation, uint8_t* r) {
    namespace a = animation_index;
    StoreI16(r + 2 * a::kTempo, animation.tempo);
    StoreI16(r + 2 * a::kImageGroup, animation.imageGroup);
    StoreI16(r + 2 * a::kImageNumber, animation.imageNumber);
    // AnimationRuns takes a non-const Animation, so the writer walks a copy of the const argument
    // and only reads the copy's values.
    Animation copy = animation;
    size_t index = a::kWidth;
    for (PerFrame<int16_t>* run : AnimationRuns(copy))
        for (int16_t value : *run) StoreI16(r + 2 * index++, value);
}

// Stops the build if the 16-bit values, at two bytes each, would run past the end of the record.
static_assert(2 * animation_index::kValueCount <= kAnimationRecordSize);
// Ties the run list to the layout: the kept run, the last of the eleven, must end exactly at
// kValueCount.
static_assert(animation_index::kKept + kFramesPerSequence == animation_index::kValueCount);

}  // namespace

// The table is replaced only when the file holds at least one record; floor i comes from record i.
bool ParseFloors(std::span<const uint8_t> file, std::vector<Floor>* floors) {
    // A floor table without one whole floor leaves every map tile without a floor.
    if (file.size() < kFloorRecordSize) return false;
    *floors = ParseRecords<Floor>(file, kFloorRecordSize, 0, ParseFloor);
    return true;
}

bool ParseWalls(std::span<const uint8_t> file, std::vector<Wall>* walls) {
    // Record 0 of the wall file is skipped, so wall n - 1 comes from record n. A file smaller than
    // kMinimumWallFileSize leaves the table as it was.
    if (file.size() < kMinimumWallFileSize) return false;
    *walls = ParseRecords<Wall>(file, kWallRecordSize, 1, ParseWall);
    return true;
}

bool ParseWallExtensions(std::span<const uint8_t> file, std::vector<Wall>* walls) {
    // Extension record n goes to wall n - 1, matching the record 0 that ParseWalls skips.
    // Extension records past the last wall are ignored, and walls past the last whole extension
    // record keep their light and blend fields. For example, with 3 walls and a 3-record file,
    // records 1 and 2 fill walls 0 and 1, and wall 2 is left as it was.
    if (file.size() < kMinimumWallExtensionFileSize) return false;
    const size_t records = WholeRecords(file.size(), kWallExtensionRecordSize);
    for (size_t n = 1; n < records && n <= walls->size(); ++n)
        ParseWallExtension(file.data() + n * kWallExtensionRecordSize, &(*walls)[n - 1]);
    return true;
}

bool ParseBodies(std::span<const uint8_t> file, std::vector<Body>* bodies) {
    // On success body i comes from record i, with no leading record.
    if (file.size() < kBodyRecordSize) return false;
    *bodies = ParseRecords<Body>(file, kBodyRecordSize, 0, ParseBody);
    return true;
}

bool ParseItemPictures(std::span<const uint8_t> file, std::vector<ItemPicture>* pictures) {
    // On success item picture i comes from record i; zero-width records come back as default
    // entries.
    if (file.size() < kItemPictureRecordSize) return false;
    *pictures = ParseRecords<ItemPicture>(file, kItemPictureRecordSize, 0, ParseItemPicture);
    return true;
}

bool ParseProjectiles(std::span<const uint8_t> file, std::vector<Projectile>* projectiles) {
    // On success the table is replaced, and projectile i comes from record i.
    if (file.size() < kProjectileRecordSize) return false;
    *projectiles = ParseRecords<Projectile>(file, kProjectileRecordSize, 0, ParseProjectile);
    return true;
}

bool ParseProjectileExtensions(std::span<const uint8_t> file, std::vector<Projectile>* projectiles) {
    // Record n fills projectile n. Records past the end of the table are ignored, and projectiles
    // past the file's last whole record keep their light values.
    if (file.size() < kProjectileExtensionRecordSize) return false;
    const size_t records = WholeRecords(file.size(), kProjectileExtensionRecordSize);
    for (size_t n = 0; n < records && n < projectiles->size(); ++n)
        ParseProjectileExtension(file.data() + n * kProjectileExtensionRecordSize, &(*projectiles)[n]);
    return true;
}

bool ParseEffects(std::span<const uint8_t> file, std::vector<Effect>* effects) {
    // On success effect i comes from record i.
    if (file.size() < kEffectRecordSize) return false;
    *effects = ParseRecords<Effect>(file, kEffectRecordSize, 0, ParseEffect);
    return true;
}

bool ParseAnimations(std::span<const uint8_t> file, std::vector<Animation>* animations) {
    // On success animation i comes from record i.
    if (file.size() < kAnimationRecordSize) return false;
    *animations = ParseRecords<Animation>(file, kAnimationRecordSize, 0, ParseAnimation);
    return true;
}

// Floors, bodies, item pictures, projectiles, effects and animations all start at record 0; only
// the two wall files have a leading record.
Bytes WriteFloors(std::span<const Floor> floors) { return WriteRecords(floors, kFloorRecordSize, 0, WriteFloor); }
// Writes an all-zero record 0 ahead of the walls, so that wall n - 1 lands in record n, where
// ParseWalls looks for it.
Bytes WriteWalls(std::span<const Wall> walls) { return WriteRecords(walls, kWallRecordSize, 1, WriteWall); }
// Uses the same leading zero record as WriteWalls, so that each wall's extension sits at the same
// record number as its wall.
Bytes WriteWallExtensions(std::span<const Wall> walls) {
    return WriteRecords(walls, kWallExtensionRecordSize, 1, WriteWallExtension);
}
Bytes WriteBodies(std::span<const Body> bodies) { return WriteRecords(bodies, kBodyRecordSize, 0, WriteBody); }
Bytes WriteItemPictures(std::span<const ItemPicture> pictures) {
    return WriteRecords(pictures, kItemPictureRecordSize, 0, WriteItemPicture);
}
Bytes WriteProjectiles(std::span<const Projectile> projectiles) {
    return WriteRecords(projectiles, kProjectileRecordSize, 0, WriteProjectile);
}
Bytes WriteProjectileExtensions(std::span<const Projectile> projectiles) {
    return WriteRecords(projectiles, kProjectileExtensionRecordSize, 0, WriteProjectileExtension);
}
Bytes WriteEffects(std::span<const Effect> effects) { return WriteRecords(effects, kEffectRecordSize, 0, WriteEffect); }
Bytes WriteAnimations(std::span<const Animation> animations) {
    return WriteRecords(animations, kAnimationRecordSize, 0, WriteAnimation);
}

}  // namespace client::data
