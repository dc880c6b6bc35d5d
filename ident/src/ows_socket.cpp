// The listening-socket layer. Its state is one record for the process, as the host sees one layer.
#include "ident/ows_socket.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/sockets.h"
#include "platform/window.h"

namespace {

constexpr char kClassName[] = "OWSocket";
constexpr char kWindowTitle[] = "OWSocket Comm Layer";
constexpr int32_t kWindowSize = 100;

// A reset entry (Slot{}) marks the slot free; inUse is what SlotOfSocket and SendableSlot test.
struct Slot {
    platform::Socket socket = platform::kInvalidSocket;
    bool inUse = false;
};

// slots is sized from slotCount only when listening succeeds, so until then every lookup and send
// finds no slot.
struct Layer {
    platform::WindowHandle window = nullptr;
    platform::Socket listener = platform::kInvalidSocket;
    OwsCallback callback = nullptr;
    int32_t slotCount = 0;
    int32_t listeningPort = 0;
    int32_t listenError = 0;
    std::vector<Slot> slots;

    ~Layer() {
        // Connections stay with the process; the listener goes so the port is free again at once.
        if (listener != platform::kInvalidSocket) platform::CloseSocket(listener);
        if (window != nullptr) platform::DestroyWindow(window);
    }
};

Layer layer;

void Notify(int32_t event, int32_t slot, int32_t length, const char* data) {
    if (layer.callback != nullptr) layer.callback(event, slot, length, data);
}

// Only in-use slots are searched, so a socket whose slot was already freed maps to -1 and its late
// events are ignored.
int32_t SlotOfSocket(platform::Socket socket) {
    for (size_t i = 0; i < layer.slots.size(); ++i) {
        if (layer.slots[i].inUse && layer.slots[i].socket == socket) return static_cast<int32_t>(i);
    }
    return -1;
}

// The free slot is found first; the connection is accepted even when none is free, which takes it
// off the listen queue so it can be closed.
void OnAccept() {
    size_t free = 0;
    while (free < layer.slots.size() && layer.slots[free].inUse) ++free;
    const platform::Socket accepted = platform::AcceptSocket(layer.listener, nullptr, nullptr);
    if (accepted == platform::kInvalidSocket) return;
    if (free == layer.slots.size()) {
        // Every slot is taken: the peer learns at once instead of waiting for an answer that never comes.
        platform::CloseSocket(accepted);
        return;
    }
    layer.slots[free] = Slot{accepted, true};
    // The new socket reports reads and closes to the same window as the listener; Procedure tells
    // them apart by socket.
    platform::SelectSocketEvents(accepted, layer.window, kOwsSocketMessage, platform::kSocketRead | platform::kSocketClose);
    // Notified after the slot is filled, so the callback may send on it at once.
    Notify(kOwsAccepted, static_cast<int32_t>(free), 0, nullptr);
}

void OnClose(platform::Socket socket) {
    const int32_t slot = SlotOfSocket(socket);
    if (slot < 0) return;
    // Events are deselected and the socket closed before the slot is reset and the callback told,
    // so the callback already sees the slot free and any send to it is ignored.
    platform::SelectSocketEvents(socket, nullptr, 0, 0);
    platform::CloseSocket(socket);
    layer.slots[static_cast<size_t>(slot)] = Slot{};
    Notify(kOwsClosed, slot, 0, nullptr);
}

void OnRead(platform::Socket socket) {
    const int32_t slot = SlotOfSocket(socket);
    if (slot < 0) return;
    // Reads in 512-byte pieces until ReceiveSocket returns zero or less, so one read event may
    // bring the callback several data events.
    char chunk[kOwsReceiveChunk];
    for (;;) {
        const int32_t received = platform::ReceiveSocket(socket, chunk, sizeof chunk);
        if (received <= 0) break;
        // The host gets its own terminated copy, so it may treat the bytes as text.
        std::vector<char> copy(chunk, chunk + received);
        copy.push_back('\0');
        Notify(kOwsData, slot, received, copy.data());
        // The callback may have ended the slot's connection.
        if (SlotOfSocket(socket) != slot) break;
    }
}

// wParam carries the socket and lParam the event; only accept is acted on for the listener. Every
// message is also passed to the default procedure.
intptr_t Procedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == kOwsSocketMessage) {
        const auto socket = static_cast<platform::Socket>(wParam);
        const uint32_t event = platform::SocketEventOf(lParam);
        if (socket == layer.listener) {
            if (event == platform::kSocketAccept) OnAccept();
        } else if (event == platform::kSocketClose) {
            OnClose(socket);
        } else if (event == platform::kSocketRead) {
            OnRead(socket);
        }
    }
    return platform::DefaultProcedureAnsi(window, message, wParam, lParam);
}

// The hidden window is made on first use rather than at load, so that it belongs to the thread that
// drives the layer.
bool EnsureWindow() {
    // A window destroyed from outside is noticed here and created anew.
    if (layer.window != nullptr && platform::IsWindow(layer.window)) return true;
    // Static, so the class is registered once per process; a failed registration is tried again on
    // the next call.
    static bool registered = false;
    if (!registered) {
        platform::WindowClassAnsi record{};
        record.size = sizeof record;
        record.procedure = &Procedure;
        record.className = kClassName;
        registered = platform::RegisterClassAnsi(&record) != 0;
        if (!registered) return false;
    }
    layer.window = platform::CreateWindowAnsi(0, kClassName, kWindowTitle, 0, 0, 0, kWindowSize, kWindowSize,
                                              nullptr, nullptr, nullptr, nullptr);
    return layer.window != nullptr;
}

bool InRange(int32_t value) { return value >= 1 && value <= kOwsMaxValue; }

// Null for a negative index, one past the table, or a free entry; every send goes through this
// check.
Slot* SendableSlot(int32_t slot) {
    if (slot < 0 || slot >= static_cast<int32_t>(layer.slots.size())) return nullptr;
    Slot& entry = layer.slots[static_cast<size_t>(slot)];
    return entry.inUse ? &entry : nullptr;
}

void SendRaw(int32_t slot, const void* bytes, int32_t length) {
    Slot* entry = SendableSlot(slot);
    if (entry == nullptr || bytes == nullptr || length <= 0) return;
    platform::SendSocket(entry->socket, bytes, static_cast<size_t>(length));
}

// Byte i takes bits 8i..8i+7 of the unsigned form: int16 -2 is 0xFFFE and goes out FE FF; int32
// 0x01020304 goes out 04 03 02 01.
template <typename T>
void SendLittleEndian(int32_t slot, T value) {
    unsigned char bytes[sizeof(T)];
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFFu);
    SendRaw(slot, bytes, static_cast<int32_t>(sizeof bytes));
}

}  // namespace

extern "C" {

void owsListenAt(OwsCallback callback, int32_t slotCount, int32_t port, uint32_t address) {
    // Callback and slot count are stored even when the range check fails, but the slot table is
    // left as it was.
    layer.callback = callback;
    layer.slotCount = slotCount;
    if (!InRange(slotCount) || !InRange(port)) return;
    if (!EnsureWindow()) return;
    // A former listener is closed and the port cleared first, so a failed second attempt leaves
    // the layer not listening.
    if (layer.listener != platform::kInvalidSocket) {
        // A second call starts over rather than leaking the first listener and its connections' table.
        platform::CloseSocket(layer.listener);
        layer.listener = platform::kInvalidSocket;
        layer.listeningPort = 0;
    }
    const platform::Socket listener = platform::CreateTcpSocket();
    if (listener == platform::kInvalidSocket) {
        layer.listenError = platform::LastSocketError();
        return;
    }
    // Any of event selection, bind or listen failing records the socket error and closes the new
    // socket, leaving listeningPort at 0.
    if (!platform::SelectSocketEvents(listener, layer.window, kOwsSocketMessage,
                                      platform::kSocketRead | platform::kSocketAccept | platform::kSocketClose) ||
        platform::BindSocket(listener, address, static_cast<uint16_t>(port)) < 0 ||
        platform::ListenSocket(listener, kOwsListenBacklog) < 0) {
        layer.listenError = platform::LastSocketError();
        platform::CloseSocket(listener);
        return;
    }
    layer.listener = listener;
    layer.listeningPort = port;
    layer.listenError = 0;
    // Every slot starts free; entries from an earlier listen are replaced.
    layer.slots.assign(static_cast<size_t>(slotCount), Slot{});
}

// Address 0 listens on every interface.
void owsListen(OwsCallback callback, int32_t slotCount, int32_t port) { owsListenAt(callback, slotCount, port, 0); }

int32_t owsListeningPort(void) { return layer.listeningPort; }
int32_t owsListenError(void) { return layer.listenError; }

// Only messages for the layer's own window are removed, so the host's other messages stay queued.
// Until an owsListenAt call passes the range check no window exists and this does nothing.
void owsPoll(void) {
    if (layer.window == nullptr) return;
    platform::WindowMessage message;
    while (platform::PeekMessageAnsi(&message, layer.window, 0, 0, platform::kPeekRemove) != 0) {
        platform::TranslateMessage(&message);
        platform::DispatchMessageAnsi(&message);
    }
}

// Each goes out through SendLittleEndian as exactly its own width in bytes, in a single SendRaw
// call.
void owsSendInt8(int32_t slot, int8_t value) { SendLittleEndian(slot, value); }
void owsSendUInt8(int32_t slot, uint8_t value) { SendLittleEndian(slot, value); }
void owsSendInt16(int32_t slot, int16_t value) { SendLittleEndian(slot, value); }
void owsSendUInt16(int32_t slot, uint16_t value) { SendLittleEndian(slot, value); }
void owsSendInt32(int32_t slot, int32_t value) { SendLittleEndian(slot, value); }
void owsSendUInt32(int32_t slot, uint32_t value) { SendLittleEndian(slot, value); }
void owsSendBytes(int32_t slot, const char* bytes, int32_t length) { SendRaw(slot, bytes, length); }
void owsSendUBytes(int32_t slot, const unsigned char* bytes, int32_t length) { SendRaw(slot, bytes, length); }

}  // extern "C"

// Each send width gets its own export name, with its type in parentheses, matching the owsSend
// overloads.
QUORIN_EXPORT_TABLE({"owsListen", reinterpret_cast<void*>(&owsListen)},
                    {"owsListenAt", reinterpret_cast<void*>(&owsListenAt)},
                    {"owsListeningPort", reinterpret_cast<void*>(&owsListeningPort)},
                    {"owsListenError", reinterpret_cast<void*>(&owsListenError)},
                    {"owsPoll", reinterpret_cast<void*>(&owsPoll)},
                    {"owsSend(int8)", reinterpret_cast<void*>(&owsSendInt8)},
                    {"owsSend(uint8)", reinterpret_cast<void*>(&owsSendUInt8)},
                    {"owsSend(int16)", reinterpret_cast<void*>(&owsSendInt16)},
                    {"owsSend(uint16)", reinterpret_cast<void*>(&owsSendUInt16)},
                    {"owsSend(int32)", reinterpret_cast<void*>(&owsSendInt32)},
                    {"owsSend(uint32)", reinterpret_cast<void*>(&owsSendUInt32)},
                    {"owsSend(bytes)", reinterpret_cast<void*>(&owsSendBytes)},
                    {"owsSend(ubytes)", reinterpret_cast<void*>(&owsSendUBytes)})
