/*
 * Decides when a service pass flushes queued output: the fast-server mask read from the address
 * bytes picks the 10 ms or 200 ms interval, and ServiceFlushDue weighs that interval and the
 * queued bytes.
 */
#include "service_timing.h"

#include <cstdlib>
#include <cstring>

#include "formats/byte_fields.h"

namespace comm {

uint32_t FastServerMaskOf(uint32_t networkOrderAddress) {
    uint8_t octets[4];
    std::memcpy(octets, &networkOrderAddress, sizeof octets);
    return formats::LoadU32(octets) & kFastServerMaskBits;
}

uint32_t ServiceIntervalFor(uint32_t fastServerMask) {
    return fastServerMask == kFastServerMask ? kFastServiceIntervalMs : kServiceIntervalMs;
}

bool ServiceFlushDue(size_t queuedBytes, uint32_t now, uint32_t lastFlush, uint32_t interval) {
    if (queuedBytes >= kServiceFlushBytes) return true;
    // Read as signed, the difference survives timer wrap and shows a clock that went back as
    // negative: now 100, last 350 gives -250, and 250 exceeds 200.
    const int64_t difference = static_cast<int32_t>(now - lastFlush);
    return std::llabs(difference) > static_cast<int64_t>(interval);
}

}  // namespace comm
