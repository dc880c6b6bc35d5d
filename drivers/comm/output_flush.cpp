// Sending the output queue: in pieces, never more than the socket takes, and in hold mode only when
// a service pass finds enough waiting or enough time gone.
#include <algorithm>

#include "driver_state.h"
#include "platform/clock.h"
#include "service_timing.h"

namespace comm {
namespace {

uint32_t Now(const CommDriver& driver) {
    return driver.clock != nullptr ? driver.clock() : platform::MillisecondTimer();
}

}  // namespace

void FlushOutput(CommDriver& driver) {
    // Once the socket refused output, trying again before it says it is writable would only fail
    // again; the write event clears the flag and flushes.
    if (driver.blocked || driver.socket == platform::kInvalidSocket) return;
    while (QueuedBytes(driver.output) > 0) {
        const size_t piece = std::min(QueuedBytes(driver.output), kSendPieceBytes);
        const uint8_t* front = QueueFront(driver.output);
        const int32_t sent = driver.send != nullptr ? driver.send(driver.socket, front, piece)
                                                    : platform::SendSocket(driver.socket, front, piece);
        if (sent < 0 && platform::LastSocketError() == platform::kSocketWouldBlock) {
            ++driver.counters.blockingErrors;
            driver.blocked = true;
            return;
        }
        // Any other failure keeps the bytes: the connection's close event tells the client.
        if (sent <= 0) return;
        ++driver.counters.streamSends;
        driver.counters.streamBytesSent += static_cast<uint32_t>(sent);
        ConsumeFromQueue(&driver.output, static_cast<size_t>(sent));
    }
}

void ServicePass(CommDriver& driver) {
    const uint32_t now = Now(driver);
    if (!ServiceFlushDue(QueuedBytes(driver.output), now, driver.lastServiceFlush,
                         ServiceIntervalFor(driver.fastServerMask)))
        return;
    FlushOutput(driver);
    driver.lastServiceFlush = now;
}

}  // namespace comm
