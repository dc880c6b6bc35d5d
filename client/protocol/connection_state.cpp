/*
 * Holds the client's one connection state and puts it back to its defaults on reset.
 */
#include "protocol/connection_state.h"

namespace protocol {
namespace {

ConnectionState connection;

}  // namespace

ConnectionState& Connection() { return connection; }

void ResetConnectionState() { connection = ConnectionState(); }

}  // namespace protocol
