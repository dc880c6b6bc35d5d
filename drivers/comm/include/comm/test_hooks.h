// Extra entries of Q_socks2 for tests: they replace the millisecond clock that times service passes
// and watch every send call, so a test can drive hold mode without waiting in real time and see
// exactly how the output queue is cut into sends. The client never binds them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sockets.h"

namespace comm {

// The clock service passes read; null puts the platform's millisecond timer back.
using MillisecondSource = uint32_t (*)();
using SetMillisecondSourceFn = void (*)(MillisecondSource source);
inline constexpr char kSetMillisecondSourceEntry[] = "qs2SetMillisecondSource";

// Called in place of platform::SendSocket for every piece of queued output; it must send (normally by
// calling platform::SendSocket itself) and return what that returned. Null puts the plain call back.
using SendFunction = int32_t (*)(platform::Socket socket, const void* bytes, size_t count);
using SetSendFunctionFn = void (*)(SendFunction send);
inline constexpr char kSetSendFunctionEntry[] = "qs2SetSendFunction";

}  // namespace comm
