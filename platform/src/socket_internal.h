// What the socket calls tell the socket-event registry, so that events are re-enabled the way
// event-driven socket code expects.
#pragma once

#include <cstdint>

#include "platform/sockets.h"

namespace platform {

int32_t SocketErrorFromErrno(int error);
void SetLastSocketError(int32_t error);

void NoteConnectStarted(Socket socket, bool completed);
void NoteConnectFailed(Socket socket, int32_t error);
void NoteListening(Socket socket);
void NoteReceiveCalled(Socket socket);
void NoteAcceptCalled(Socket socket);
void NoteSendWouldBlock(Socket socket);
void ForgetSocket(Socket socket);

}  // namespace platform
