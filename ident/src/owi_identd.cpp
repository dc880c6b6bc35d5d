// The ident responder: one line buffer per slot, one reply per query line.
#include "ident/owi_identd.h"

#include <string>

#include "ident/ident_request.h"
#include "ident/ows_socket.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/sockets.h"
#include "platform/user_store.h"

namespace {

constexpr char kUnknown[] = "unknown";
constexpr char kSettingsFile[] = "DURUDIZIZ.INI";
constexpr char kSection[] = "Ident";
constexpr char kPortKey[] = "Port";
constexpr char kAddressKey[] = "Address";
constexpr char kAnyAddress[] = "0.0.0.0";

// All responder state for the process: the texts every reply carries, one line buffer per slot
// (owsListenAt gets the same count, so each reported slot has one), whether Start ran, and the
// error it recorded.
struct Responder {
    std::string user = kUnknown;
    std::string system = kUnknown;
    ident::LineBuffer lines[kOwiSlotCount];
    bool started = false;
    int32_t error = 0;
};

Responder responder;

// Accept and close events both reset the slot's buffer; data feeds it, and a completed line is
// answered on the same slot. Bytes after that line feed in the same chunk are dropped by
// AppendAndAnswer.
void OnSocketEvent(int32_t event, int32_t slot, int32_t length, const char* data) {
    if (slot < 0 || slot >= kOwiSlotCount) return;
    ident::LineBuffer& buffer = responder.lines[slot];
    if (event != kOwsData) {
        // A new connection starts with an empty line, so nothing a former peer left unfinished
        // is read as part of its query.
        ident::Clear(&buffer);
        return;
    }
    if (data == nullptr || length <= 0) return;
    std::string reply;
    if (ident::AppendAndAnswer(&buffer, data, static_cast<size_t>(length), responder.user, responder.system, &reply)) {
        owsSendBytes(slot, reply.data(), static_cast<int32_t>(reply.size()));
    }
}

// Listening starts on first use, when the host's settings and environment are in place.
void Start() {
    if (responder.started) return;
    // Set before any work, so a failed start is never retried and its recorded error stays for
    // owiListeningPort.
    responder.started = true;
    const std::string file = platform::NativePathIn(platform::UserConfigDirectory(), kSettingsFile);
    const int32_t port = platform::ProfileGetInt(kSection, kPortKey, kOwiDefaultPort, file);
    const std::string addressText = platform::ProfileGetString(kSection, kAddressKey, kAnyAddress, file);
    uint32_t address = 0;
    // A dotted address is used as written; any other text is looked up as a host name.
    if (!platform::ParseIPv4(addressText.c_str(), &address) && !platform::ResolveHost(addressText.c_str(), &address)) {
        responder.error = platform::kSocketHostNotFound;
        return;
    }
    owsListenAt(&OnSocketEvent, kOwiSlotCount, port, address);
    if (owsListeningPort() == 0) {
        // owsListenAt records no error when it returns early, as for a Port outside 1..32767 such
        // as 40000, so the invalid-argument code is recorded then.
        responder.error = owsListenError() != 0 ? owsListenError() : platform::kSocketInvalidArgument;
    }
}

}  // namespace

extern "C" {

void owiIdentify(const char* user, const char* system) {
    // Start runs first, so the responder is listening before these texts are used; a null text
    // becomes empty.
    Start();
    responder.user = user != nullptr ? user : "";
    responder.system = system != nullptr ? system : "";
}

void owiPoll(void) {
    Start();
    owsPoll();
}

int32_t owiListeningPort(int32_t* error) {
    Start();
    if (error != nullptr) *error = responder.error;
    return owsListeningPort();
}

}  // extern "C"

QUORIN_EXPORT_TABLE({"owiIdentify", reinterpret_cast<void*>(&owiIdentify)},
                    {"owiPoll", reinterpret_cast<void*>(&owiPoll)},
                    {"owiListeningPort", reinterpret_cast<void*>(&owiListeningPort)})
