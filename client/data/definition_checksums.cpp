/*
 * Turns the two definition-file checksums into the six-byte channel 64 payload and back, and
 * reports which file, if any, disagrees with the server's announcement. The loaders compute
 * FileChecksum and store it in g_gameData. DataCheckFailure reads those stored sums once
 * RegisterDataCheck has put it in the connection's slot.
 */
#include "data/definition_checksums.h"

#include "data/game_data.h"
#include "protocol/definition_check_channel.h"

namespace client::data {
namespace {

constexpr uint16_t kAnnouncementBias = 0x8000;

uint16_t DecodeChecksum(const uint8_t* at) {
    // Only bit 0 of the first byte and bits 0-6 of the third are read. The unsigned subtraction
    // then wraps back into 16 bits. Checksum 0x1234 travels as 01 34 12, rebuilt as 0x9234 and
    // reduced by 0x8000.
    const unsigned announced = (static_cast<unsigned>(at[0] & 1u) << 15) | at[1] | (static_cast<unsigned>(at[2] & 0x7Fu) << 8);
    return static_cast<uint16_t>(announced - kAnnouncementBias);
}

void EncodeChecksum(uint16_t checksum, uint8_t* at) {
    const uint16_t announced = static_cast<uint16_t>(checksum + kAnnouncementBias);
    at[0] = static_cast<uint8_t>(announced >> 15);
    at[1] = static_cast<uint8_t>(announced & 0xFF);
    at[2] = static_cast<uint8_t>((announced >> 8) & 0x7F);
}

}  // namespace

uint16_t FileChecksum(std::span<const uint8_t> file) {
    uint16_t sum = 0;
    for (size_t i = 0; i < file.size(); ++i) {
        // Each word overlaps the next: for bytes 01 02 03 the words are 0x0201, 0x0302 and 0x0003,
        // summing to 0x0506.
        const unsigned high = i + 1 < file.size() ? file[i + 1] : 0;
        sum = static_cast<uint16_t>(sum + (file[i] | (high << 8)));
    }
    return sum;
}

std::array<uint8_t, kDataCheckPayloadSize> EncodeDataCheck(uint16_t objectsChecksum, uint16_t monstersChecksum) {
    std::array<uint8_t, kDataCheckPayloadSize> payload{};
    EncodeChecksum(objectsChecksum, payload.data());
    EncodeChecksum(monstersChecksum, payload.data() + 3);
    return payload;
}

DataCheckResult CompareDataCheck(std::span<const uint8_t> payload, uint16_t objectsChecksum,
                                 uint16_t monstersChecksum) {
    if (payload.size() < kDataCheckPayloadSize) return DataCheckResult::Ignored;
    // Objects are compared first, so when both differ only ObjectsDiffer is reported; bytes past
    // the sixth are never read.
    if (DecodeChecksum(payload.data()) != objectsChecksum) return DataCheckResult::ObjectsDiffer;
    if (DecodeChecksum(payload.data() + 3) != monstersChecksum) return DataCheckResult::MonstersDiffer;
    return DataCheckResult::Matches;
}

const char* DataCheckFailure(const uint8_t* payload, size_t length) {
    switch (CompareDataCheck(std::span(payload, length), g_gameData.objectsChecksum, g_gameData.monstersChecksum)) {
        case DataCheckResult::ObjectsDiffer: return kObjectsCheckFailure;
        case DataCheckResult::MonstersDiffer: return kMonstersCheckFailure;
        case DataCheckResult::Matches:
        case DataCheckResult::Ignored: break;
    }
    return nullptr;
}

void RegisterDataCheck() { protocol::DataFileCheckSlot() = DataCheckFailure; }

}  // namespace client::data
