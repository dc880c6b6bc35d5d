// Puts the game connection into the client: the receive callbacks the comm driver is given, the
// handlers of the connection's own channels. The connect step of the start is the game layer's
// (game/server_reach.h), which decides what the player sees when the server cannot be reached.
#pragma once

namespace protocol {

// Registers the connection's own channel handlers in the dispatch table.
void RegisterConnectionHandlers();

// RegisterConnectionHandlers, plus the start-up slots of the receive callbacks.
void InstallProtocol();

}  // namespace protocol
