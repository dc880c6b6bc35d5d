// The hidden window the socket events come to, and what each event does. Reads drain the socket
// into one fixed buffer, so receiving never allocates.
#include "driver_state.h"
#include "platform/sockets.h"

namespace comm {
namespace {

constexpr size_t kReadBufferBytes = 8192;
uint8_t readBuffer[kReadBufferBytes];

void DeliverWaitingBytes(CommDriver& driver, int32_t error) {
    const uint32_t connection = driver.connectionNumber;
    const platform::Socket socket = driver.socket;
    // A callback may close or replace the connection (a banned player is cut off from inside the
    // receive callback); reading on after that would read another connection's bytes or none.
    while (driver.onStreamReceive != nullptr && driver.connectionNumber == connection) {
        // A stream read never reports a message too large for the buffer: the rest simply waits
        // for the next read of this loop.
        const int32_t received = platform::ReceiveSocket(socket, readBuffer, sizeof readBuffer);
        if (received <= 0) return;
        ++driver.counters.streamDeliveries;
        driver.counters.streamBytesReceived += static_cast<uint32_t>(received);
        driver.onStreamReceive(error, static_cast<uint32_t>(received), readBuffer);
    }
}

void HandleSocketEvent(CommDriver& driver, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Only events of the connection in use count.
    if (driver.socket == platform::kInvalidSocket || static_cast<platform::Socket>(wParam) != driver.socket) return;
    const uint32_t event = platform::SocketEventOf(lParam);
    const int32_t error = platform::SocketErrorOf(lParam);
    const uint32_t connection = driver.connectionNumber;
    if ((event & platform::kSocketRead) != 0 && message == kSocketMessage) {
        DeliverWaitingBytes(driver, error);
        // The rest of the event belongs to a connection the receive callback may have ended.
        if (driver.connectionNumber != connection) return;
    }
    if ((event & platform::kSocketWrite) != 0 && driver.blocked) {
        driver.blocked = false;
        FlushOutput(driver);
    }
    if ((event & platform::kSocketConnect) != 0 && driver.onConnect != nullptr) driver.onConnect(error);
    if ((event & platform::kSocketClose) != 0 && driver.onClose != nullptr) driver.onClose(error);
}

intptr_t SocketWindowProcedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == kSocketMessage || message == kSocketMessageAlternate)
        HandleSocketEvent(Driver(), message, wParam, lParam);
    return platform::DefaultProcedureAnsi(window, message, wParam, lParam);
}

}  // namespace

bool CreateSocketWindow(CommDriver& driver, void* instance) {
    if (driver.window != nullptr) return true;
    if (!driver.classRegistered) {
        platform::WindowClassAnsi record{};
        record.size = sizeof record;
        record.procedure = &SocketWindowProcedure;
        record.instance = instance;
        record.className = kWindowClassName;
        driver.classRegistered = platform::RegisterClassAnsi(&record) != 0;
        if (!driver.classRegistered) return false;
    }
    driver.window = platform::CreateWindowAnsi(0, kWindowClassName, kWindowTitle, 0, platform::kDefaultPosition,
                                               platform::kDefaultPosition, platform::kDefaultPosition,
                                               platform::kDefaultPosition, nullptr, nullptr, instance, nullptr);
    return driver.window != nullptr;
}

bool DestroySocketWindow(CommDriver& driver, void* instance) {
    if (driver.window != nullptr) {
        platform::DestroyWindow(driver.window);
        driver.window = nullptr;
    }
    const bool unregistered = platform::UnregisterClassAnsi(kWindowClassName, instance);
    driver.classRegistered = false;
    return unregistered;
}

}  // namespace comm
