// Extra entries of Q_dplay8 for tests and tools: the clock that times its 100 ms flush, and the
// session time-outs (how long a connect waits for an answer, how long a silent server is waited
// for), so a test need not wait the half minute a player's session allows. The client never binds
// them.
#pragma once

#include <cstdint>

namespace comm {

using Dplay8MillisecondSource = uint32_t (*)();
using Dplay8SetMillisecondSourceFn = void (*)(Dplay8MillisecondSource source);  // null: the real clock
inline constexpr char kDplay8SetMillisecondSourceEntry[] = "qdp8SetMillisecondSource";

// Applies to the next connect; values below a second are raised to one.
using Dplay8SetTimeoutsFn = void (*)(uint32_t connectMs, uint32_t dropMs);
inline constexpr char kDplay8SetTimeoutsEntry[] = "qdp8SetTimeouts";

}  // namespace comm
