// Puts the game connection into the client: the receive callbacks the comm driver is given, the
// handlers of the connection's own channels, and the connect-and-synchronise step of the start.
#pragma once

namespace protocol {

// Registers the connection's own channel handlers in the dispatch table.
void RegisterConnectionHandlers();

// RegisterConnectionHandlers, plus the start-up slots: the receive callbacks and the connect step.
void InstallProtocol();

}  // namespace protocol
