// The server's check of the client's definition files (channel 64): it announces the checksums it
// expects for objects.dat and monsters.dat, and a client whose files differ stops, since every item
// and monster number it would draw could mean something else. The connection owns the channel;
// this side computes and compares.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace client::data {

inline constexpr size_t kDataCheckPayloadSize = 6;
inline constexpr const char* kObjectsCheckFailure = "OBJECTS.DAT failed to load.\nOld or damaged file format.";
inline constexpr const char* kMonstersCheckFailure = "MONSTERS.DAT failed to load.\nOld or damaged file format.";

// The 16-bit sum (wrapping) of the little-endian words starting at every byte of the file, the
// last one completed by a zero byte. An empty file sums to 0.
uint16_t FileChecksum(std::span<const uint8_t> file);

// The payload announcing two checksums: each as (checksum + 0x8000) in three bytes, bit 15 in the
// first, bits 0-7 in the second and bits 8-14 in the third. The test peer builds its announcement
// with this.
std::array<uint8_t, kDataCheckPayloadSize> EncodeDataCheck(uint16_t objectsChecksum, uint16_t monstersChecksum);

enum class DataCheckResult { Matches, Ignored, ObjectsDiffer, MonstersDiffer };

// Compares the announced checksums with the given ones; a payload shorter than six bytes is ignored.
DataCheckResult CompareDataCheck(std::span<const uint8_t> payload, uint16_t objectsChecksum,
                                 uint16_t monstersChecksum);

// The message for the first of the two files whose announced checksum differs from the file as
// loaded, or nullptr when both match or the announcement is too short. The connection's channel 64
// handler calls it and stops the client with the message.
const char* DataCheckFailure(const uint8_t* payload, size_t length);

// Puts DataCheckFailure into the connection's data-check slot.
void RegisterDataCheck();

}  // namespace client::data
