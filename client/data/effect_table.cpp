/*
 * Converts resource.aee between bytes and Effect structs, one 1600-byte record per effect.
 * ParseEffect and WriteEffect read and write the same fields at the same offsets and widths from
 * effect_offset. ParseEffects and WriteEffects hand them to the shared ParseRecords and
 * WriteRecords, which run them over the whole file or table.
 */
#include "data/effect_table.h"

#include <algorithm>

namespace client::data {
namespace {

using namespace record_io;

Effect ParseEffect(const uint8_t* r) {
    namespace e = effect_offset;
    Effect effect;
    effect.tempo = LoadI16(r + e::kTempo);
    effect.reservedAfterTempo = LoadI16(r + e::kReservedAfterTempo);
    effect.attachValue = LoadI16(r + e::kAttachValue);
    effect.drawnBehind = r[e::kDrawnBehind];
    LoadBytes(r + e::kFrameByteA, effect.frameByteA);
    LoadBytes(r + e::kBlendCode, effect.blendCode);
    // Pictures are 4-byte values, so with the 128 frames the offset table's comment gives they run
    // from 263 to 263 + 4 * 128 = 775, where offsetX begins.
    for (size_t f = 0; f < kFramesPerSequence; ++f) effect.picture[f] = LoadI32(r + e::kPicture + 4 * f);
    LoadBytes(r + e::kOffsetX, effect.offsetX);
    LoadBytes(r + e::kOffsetY, effect.offsetY);
    LoadBytes(r + e::kSound, effect.sound);
    LoadBytes(r + e::kNextRule, effect.nextRule);
    LoadBytes(r + e::kJumpTarget, effect.jumpTarget);
    LoadBytes(r + e::kFrameByteB, effect.frameByteB);
    effect.drawingValue = LoadI16(r + e::kDrawingValue);
    effect.behindDrawingValue = LoadI16(r + e::kBehindDrawingValue);
    return effect;
}

void WriteEffect(const Effect& effect, uint8_t* r) {
    namespace e = effect_offset;
    StoreI16(r + e::kTempo, effect.tempo);
    StoreI16(r + e::kReservedAfterTempo, effect.reservedAfterTempo);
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

}  // namespace

bool ParseEffects(std::span<const uint8_t> file, std::vector<Effect>* effects) {
    // A file shorter than one record returns false before *effects is touched, so the table loaded
    // earlier stays as it was.
    if (file.size() < kEffectRecordSize) return false;
    *effects = ParseRecords<Effect>(file, kEffectRecordSize, 0, ParseEffect);
    return true;
}

// Takes a span, so callers can pass the vector held in GameData directly.
Bytes WriteEffects(std::span<const Effect> effects) { return WriteRecords(effects, kEffectRecordSize, 0, WriteEffect); }

}  // namespace client::data
