// Opening and closing the one connection. The outcome of a connect always arrives through the
// connect event, also when the address cannot be found, so the client has one place to wait.
#include "driver_state.h"
#include "platform/sockets.h"
#include "service_timing.h"

namespace comm {
namespace {

constexpr uint32_t kWantedEvents =
    platform::kSocketRead | platform::kSocketWrite | platform::kSocketConnect | platform::kSocketClose;
constexpr int32_t kLargestPort = 65535;

// Reports a connect that never started as the socket's connect event would.
void PostConnectFailure(const CommDriver& driver, int32_t error) {
    const intptr_t lParam = static_cast<intptr_t>(platform::kSocketConnect |
                                                  ((static_cast<uint32_t>(error) & 0xFFFFu) << 16));
    platform::PostMessageAnsi(driver.window, kSocketMessage, static_cast<uintptr_t>(driver.socket), lParam);
}

// Events of a socket that is gone must not reach the client: its number may already belong to the
// next connection, and a late close would report the new connection lost.
void DiscardPendingEvents(const CommDriver& driver) {
    if (driver.window == nullptr) return;
    platform::WindowMessage stale{};
    while (platform::PeekMessageAnsi(&stale, driver.window, kSocketMessage, kSocketMessageAlternate,
                                     platform::kPeekRemove) != 0) {
    }
}

}  // namespace

void CloseConnection(CommDriver& driver) {
    if (driver.socket != platform::kInvalidSocket) {
        platform::CloseSocket(driver.socket);
        driver.socket = platform::kInvalidSocket;
        ++driver.connectionNumber;
        DiscardPendingEvents(driver);
    }
    ReleaseQueue(&driver.output);
    driver.blocked = false;
}

bool StartConnection(CommDriver& driver, const char* server, int32_t port) {
    CloseConnection(driver);

    // A name that is neither a dotted address nor found by the look-up is reported through the
    // connect event (no attempt is made at all).
    uint32_t address = 0;
    bool found = server != nullptr && (platform::ParseIPv4(server, &address) || platform::ResolveHost(server, &address));
    int32_t failure = platform::kSocketOk;
    if (!found) {
        address = 0xFFFFFFFFu;
        failure = platform::kSocketHostNotFound;
    } else if (port < 0 || port > kLargestPort) {
        failure = platform::kSocketInvalidArgument;
    }
    driver.fastServerMask = FastServerMaskOf(address);

    driver.socket = platform::CreateTcpSocket();
    if (driver.socket == platform::kInvalidSocket) return false;
    ++driver.connectionNumber;
    // Too small a buffer is a slower connection, not a broken one: a refusal is not an error.
    platform::SetSocketBufferSizes(driver.socket, kSocketBufferBytes, kSocketBufferBytes);
    if (!platform::SelectSocketEvents(driver.socket, driver.window, kSocketMessage, kWantedEvents)) {
        CloseConnection(driver);
        return false;
    }
    if (failure != platform::kSocketOk) {
        PostConnectFailure(driver, failure);
        return true;
    }
    // Under way or refused at once, the result comes as the connect event.
    platform::ConnectSocket(driver.socket, address, static_cast<uint16_t>(port));
    return true;
}

}  // namespace comm
