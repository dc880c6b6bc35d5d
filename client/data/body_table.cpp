/*
 * Converts between 40-byte resource.msl records and Body values, field by field at the body_offset
 * positions. ParseBody and WriteBody cover the same fields in the same order, reserved bytes and
 * arrays included. A parsed table is therefore written back with those bytes exactly as read.
 */
#include "data/body_table.h"

#include <algorithm>

namespace client::data {
namespace {

using namespace record_io;

Body ParseBody(const uint8_t* r) {
    namespace b = body_offset;
    Body body;
    // The two 32-bit size fields take bytes 0-7; the single-byte fields are copied straight from
    // the record.
    body.width = LoadI32(r + b::kWidth);
    body.height = LoadI32(r + b::kHeight);
    body.reservedAfterSize = r[b::kReservedAfterSize];
    body.attackFrames = r[b::kAttackFrames];
    body.hovering = r[b::kHovering];
    body.reservedAfterHovering = r[b::kReservedAfterHovering];
    body.walkFrameCount = r[b::kWalkFrameCount];
    body.walkBackAndForth = r[b::kWalkBackAndForth];
    // The sounds are the only 16-bit fields, at bytes 14 and 16, just before the attack and death
    // frame fields.
    body.attackSound = LoadI16(r + b::kAttackSound);
    body.deathSound = LoadI16(r + b::kDeathSound);
    body.attackBackAndForth = r[b::kAttackBackAndForth];
    body.attackFrameCount = r[b::kAttackFrameCount];
    body.deathFrameCount = r[b::kDeathFrameCount];
    body.reservedAfterDeathFrames = r[b::kReservedAfterDeathFrames];
    body.groundFree = r[b::kGroundFree];
    // These 5 reserved bytes run from 23 to 27, ending just before directionRows at 28.
    LoadBytes(r + b::kReservedAfterGroundFree, body.reservedAfterGroundFree);
    body.directionRows = r[b::kDirectionRows];
    body.namedSprites = r[b::kNamedSprites];
    LoadBytes(r + b::kReservedAfterNamedSprites, body.reservedAfterNamedSprites);
    body.speedByte = r[b::kSpeedByte];
    // The last field is byte 35, so bytes 36-39 of each record are never read into a Body.
    body.animationFlags = r[b::kAnimationFlags];
    return body;
}

void WriteBody(const Body& body, uint8_t* r) {
    namespace b = body_offset;
    StoreI32(r + b::kWidth, body.width);
    StoreI32(r + b::kHeight, body.height);
    r[b::kReservedAfterSize] = body.reservedAfterSize;
    r[b::kAttackFrames] = body.attackFrames;
    r[b::kHovering] = body.hovering;
    r[b::kReservedAfterHovering] = body.reservedAfterHovering;
    r[b::kWalkFrameCount] = body.walkFrameCount;
    r[b::kWalkBackAndForth] = body.walkBackAndForth;
    StoreI16(r + b::kAttackSound, body.attackSound);
    StoreI16(r + b::kDeathSound, body.deathSound);
    r[b::kAttackBackAndForth] = body.attackBackAndForth;
    r[b::kAttackFrameCount] = body.attackFrameCount;
    r[b::kDeathFrameCount] = body.deathFrameCount;
    r[b::kReservedAfterDeathFrames] = body.reservedAfterDeathFrames;
    r[b::kGroundFree] = body.groundFree;
    StoreBytes(r + b::kReservedAfterGroundFree, body.reservedAfterGroundFree);
    r[b::kDirectionRows] = body.directionRows;
    r[b::kNamedSprites] = body.namedSprites;
    StoreBytes(r + b::kReservedAfterNamedSprites, body.reservedAfterNamedSprites);
    r[b::kSpeedByte] = body.speedByte;
    // Bytes 36-39 of the record are not written here.
    r[b::kAnimationFlags] = body.animationFlags;
}

}  // namespace

bool ParseBodies(std::span<const uint8_t> file, std::vector<Body>* bodies) {
    // A file shorter than one 40-byte record fails and leaves bodies unchanged.
    if (file.size() < kBodyRecordSize) return false;
    *bodies = ParseRecords<Body>(file, kBodyRecordSize, 0, ParseBody);
    return true;
}

Bytes WriteBodies(std::span<const Body> bodies) { return WriteRecords(bodies, kBodyRecordSize, 0, WriteBody); }

}  // namespace client::data
