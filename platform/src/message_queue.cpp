// The process-wide message queue: post, send, peek, get, dispatch and the default procedure.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "window_internal.h"

namespace platform {
namespace {

// Longest a waiting GetMessage sleeps between pumps: SDL events and thread posts are picked up at
// least this often.
constexpr uint32_t kIdleWaitMilliseconds = 5;

// Guards the queue, quitPending, quitCode and lastPointer. queueChanged is notified after each
// post and after PostQuitMessage so that a WaitForWork sleeping on it wakes early.
std::mutex queueMutex;
std::condition_variable queueChanged;
std::deque<WindowMessage> queue;
// The quit request is a flag, not a queued entry, so at most one quit message is pending. A second
// PostQuitMessage before the first is taken only replaces quitCode.
bool quitPending = false;
int32_t quitCode = 0;
// Pointer position stamped on every posted message and on the synthesized quit message;
// NotePointer updates it.
MessagePoint lastPointer{0, 0};

// A range of 0..0 means no filter. Otherwise both bounds are inclusive: first 0x100, last 0x108
// matches 0x100 and 0x108. If first is greater than last, nothing matches.
bool InRange(uint32_t message, uint32_t first, uint32_t last) {
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

// A null filter accepts every message, including thread messages whose window is null. A non-null
// filter never matches a thread message.
bool Matches(const WindowMessage& message, WindowHandle filter, uint32_t first, uint32_t last) {
    if (filter != nullptr && message.window != filter) return false;
    return InRange(message.message, first, last);
}

// Turns pending SDL events, socket events and due timers into queued messages, so each Peek or Get
// pass searches an up-to-date queue.
void PumpOnce() {
    PumpSdlEvents();
    PumpSocketEvents();
    PumpTimers();
}

// Takes or copies the first matching message. The quit message comes last, after everything posted
// before or after it, so that a loop drains its work before it ends; it is a thread message and is
// only found by callers that filter on no window.
bool FindMessage(WindowMessage* out, WindowHandle filter, uint32_t first, uint32_t last, bool remove) {
    std::lock_guard lock(queueMutex);
    auto it = std::find_if(queue.begin(), queue.end(),
                           [&](const WindowMessage& m) { return Matches(m, filter, first, last); });
    if (it != queue.end()) {
        if (out != nullptr) *out = *it;
        if (remove) queue.erase(it);
        return true;
    }
    // Reached only when no queued message matched. This is what places the quit message behind
    // everything else in the queue.
    if (quitPending && filter == nullptr && InRange(kMsgQuit, first, last)) {
        if (out != nullptr) {
            *out = WindowMessage{nullptr, kMsgQuit, static_cast<uintptr_t>(static_cast<uint32_t>(quitCode)), 0,
                                 MillisecondTimer(), lastPointer};
        }
        if (remove) quitPending = false;
        return true;
    }
    return false;
}

// A zero wait returns at once, because a timer is already due. Activity reported by WaitForSockets
// also ends the wait. Otherwise the thread sleeps until the queue's size changes, quit is posted,
// or the time runs out.
void WaitForWork(uint32_t milliseconds) {
    if (milliseconds == 0) return;
    if (WaitForSockets(milliseconds)) return;
    std::unique_lock lock(queueMutex);
    const size_t before = queue.size();
    queueChanged.wait_for(lock, std::chrono::milliseconds(milliseconds),
                          [&] { return queue.size() != before || quitPending; });
}

// Returns 1 when a message was found and 0 otherwise, including for a null message or a dead
// filter window. Only the kPeekRemove bit of removeFlags is looked at; without it, the message is
// copied and left in the queue.
int32_t Peek(WindowMessage* message, WindowHandle filter, uint32_t first, uint32_t last, uint32_t removeFlags) {
    if (message == nullptr) return 0;
    if (filter != nullptr && !IsLiveWindow(filter)) return 0;
    PumpOnce();
    return FindMessage(message, filter, first, last, (removeFlags & kPeekRemove) != 0) ? 1 : 0;
}

// Returns -1 for a null message or a dead filter window, 0 when the quit message is taken, and 1
// for any other message.
int32_t Get(WindowMessage* message, WindowHandle filter, uint32_t first, uint32_t last) {
    if (message == nullptr) return -1;
    if (filter != nullptr && !IsLiveWindow(filter)) return -1;
    for (;;) {
        PumpOnce();
        if (FindMessage(message, filter, first, last, true)) return message->message == kMsgQuit ? 0 : 1;
        // A filter window destroyed by a message dispatched elsewhere would otherwise wait forever.
        if (filter != nullptr && !IsLiveWindow(filter)) return -1;
        // The sleep never runs past the next timer's due time, and never past
        // kIdleWaitMilliseconds.
        WaitForWork(MillisecondsUntilNextTimer(kIdleWaitMilliseconds));
    }
}

// Thread messages and quit reach no procedure, and neither does a window destroyed since the post;
// each of these yields 0.
intptr_t Dispatch(const WindowMessage* message) {
    if (message == nullptr || message->window == nullptr || message->message == kMsgQuit) return 0;
    if (!IsLiveWindow(message->window)) return 0;
    return message->window->procedure(message->window, message->message, message->wParam, message->lParam);
}

// Calls the procedure at once on the calling thread, ahead of anything already waiting in the
// queue.
intptr_t Send(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!IsLiveWindow(window)) return 0;
    return window->procedure(window, message, wParam, lParam);
}

// Only close, input-language requests and the two screen-saving system commands have an effect;
// every message returns 0. A language request posts kMsgInputLanguageChange through
// ApplyInputLanguage, unless the language has no known code page.
intptr_t DefaultProcedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case kMsgClose:
            DestroyWindow(window);
            return 0;
        case kMsgInputLanguageChangeRequest:
            ApplyInputLanguage(window, lParam);
            return 0;
        case kMsgSysCommand:
            if (wParam == kSysCommandScreenSave || wParam == kSysCommandMonitorPower) NoteDefaultScreenSaveReached();
            return 0;
        default:
            return 0;
    }
}

// Keys that yield a character: Backspace, Tab, Return, Escape, Space, digits, letters, the numeric
// keypad and the punctuation block.
bool ProducesCharacter(uint8_t virtualKey) {
    if (virtualKey == kVirtualKeyBack || virtualKey == kVirtualKeyTab || virtualKey == kVirtualKeyReturn ||
        virtualKey == kVirtualKeyEscape || virtualKey == kVirtualKeySpace) {
        return true;
    }
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) return true;
    constexpr uint8_t kNumpadFirst = 0x60, kNumpadLast = 0x6F;  // digits and operators
    constexpr uint8_t kPunctuationFirst = 0xBA, kPunctuationLast = 0xE2;
    return (virtualKey >= kNumpadFirst && virtualKey <= kNumpadLast) ||
           (virtualKey >= kPunctuationFirst && virtualKey <= kPunctuationLast);
}

}  // namespace

// A null window posts a thread message. A destroyed window is refused with false. Waiters are
// notified after the lock is released.
bool PostToQueue(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (window != nullptr && !IsLiveWindow(window)) return false;
    {
        std::lock_guard lock(queueMutex);
        queue.push_back(WindowMessage{window, message, wParam, lParam, MillisecondTimer(), lastPointer});
    }
    queueChanged.notify_all();
    return true;
}

// With a null window this drops every queued thread message. A pending quit is a flag and
// survives.
void DropQueuedMessagesOf(WindowHandle window) {
    std::lock_guard lock(queueMutex);
    std::erase_if(queue, [&](const WindowMessage& m) { return m.window == window; });
}

// Exact match on window, message and wParam; message_timers.cpp uses it to hold back a second
// kMsgTimer for the same timer.
bool IsQueued(WindowHandle window, uint32_t message, uintptr_t wParam) {
    std::lock_guard lock(queueMutex);
    return std::any_of(queue.begin(), queue.end(), [&](const WindowMessage& m) {
        return m.window == window && m.message == message && m.wParam == wParam;
    });
}

// The window is ignored; one position is kept for the whole process.
void NotePointer(WindowHandle window, int32_t x, int32_t y) {
    std::lock_guard lock(queueMutex);
    lastPointer = MessagePoint{x, y};
}

// Wide and ANSI variants share one path; no text conversion is done here.
bool PostMessageWide(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return PostToQueue(window, message, wParam, lParam);
}
bool PostMessageAnsi(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return PostToQueue(window, message, wParam, lParam);
}
intptr_t SendMessageWide(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return Send(window, message, wParam, lParam);
}
intptr_t SendMessageAnsi(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return Send(window, message, wParam, lParam);
}

// Not queued: FindMessage reports it only after every other matching message has been taken.
void PostQuitMessage(int32_t exitCode) {
    {
        std::lock_guard lock(queueMutex);
        quitPending = true;
        quitCode = exitCode;
    }
    queueChanged.notify_all();
}

int32_t PeekMessageWide(WindowMessage* message, WindowHandle filter, uint32_t first, uint32_t last,
                        uint32_t removeFlags) {
    return Peek(message, filter, first, last, removeFlags);
}
int32_t PeekMessageAnsi(WindowMessage* message, WindowHandle filter, uint32_t first, uint32_t last,
                        uint32_t removeFlags) {
    return Peek(message, filter, first, last, removeFlags);
}
int32_t GetMessageWide(WindowMessage* message, WindowHandle filter, uint32_t first, uint32_t last) {
    return Get(message, filter, first, last);
}
int32_t GetMessageAnsi(WindowMessage* message, WindowHandle filter, uint32_t first, uint32_t last) {
    return Get(message, filter, first, last);
}
intptr_t DispatchMessageWide(const WindowMessage* message) { return Dispatch(message); }
intptr_t DispatchMessageAnsi(const WindowMessage* message) { return Dispatch(message); }

// Only reports whether a key-down or system key-down would produce a character; nothing is posted
// here. wParam is cut to its low 8 bits before the test.
bool TranslateMessage(const WindowMessage* message) {
    if (message == nullptr) return false;
    if (message->message != kMsgKeyDown && message->message != kMsgSysKeyDown) return false;
    return ProducesCharacter(static_cast<uint8_t>(message->wParam));
}

intptr_t DefaultProcedureWide(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return DefaultProcedure(window, message, wParam, lParam);
}
intptr_t DefaultProcedureAnsi(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return DefaultProcedure(window, message, wParam, lParam);
}

}  // namespace platform
