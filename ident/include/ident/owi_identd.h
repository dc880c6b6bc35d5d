// OWIdentD: an ident responder (RFC 1413) on the OWSocket layer, answering every query with the user
// and system texts the host hands it.
//
// The responder starts listening on the first call of any entry: port and address come from the
// [Ident] section of DURUDIZIZ.INI in the per-machine folder (Port, default 113; Address, default
// 0.0.0.0 for every interface), so a host can move it off the privileged port.
#pragma once

#include <cstdint>

#include "platform/exports.h"

constexpr int32_t kOwiSlotCount = 5;
constexpr int32_t kOwiDefaultPort = 113;

extern "C" {
QUORIN_EXPORT_API void owiIdentify(const char* user, const char* system);
QUORIN_EXPORT_API void owiPoll(void);
// The port the responder listens on, or 0 when listening failed; *error (may be null) gets the socket
// error of the failure.
QUORIN_EXPORT_API int32_t owiListeningPort(int32_t* error);
}
