// One pass of the client's message pump: every waiting window message (socket events of the comm
// driver, window input) is dispatched, then the comm driver gets its service pass. Every wait and
// every frame of the client runs one.
#pragma once

namespace client {

void PumpMessages();

}  // namespace client
