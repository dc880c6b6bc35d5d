// The message queue and hidden windows: classes, creation, post / send / peek / get / dispatch, the
// quit message, timers, destruction and the default procedure.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/window.h"

namespace {

using namespace platform;

// One call seen by Record, kept in order so tests can check which messages arrived and when.
struct Seen {
    WindowHandle window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// These globals are shared by every test. Tests that rely on them reset them before use.
std::vector<Seen> seen;
intptr_t createAnswer = 0;
intptr_t userAnswer = 0;

// Create and user-range messages return the values the test chose, so a test can refuse creation
// or check what Send and Dispatch pass back. Every other message goes to the default procedure,
// which is how a close message ends up destroying the window.
intptr_t Record(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    seen.push_back(Seen{window, message, wParam, lParam});
    if (message == kMsgCreate) return createAnswer;
    if (message >= kMsgUser) return userAnswer;
    return DefaultProcedureWide(window, message, wParam, lParam);
}

// A zeroed record with only size, procedure and name set. The result is 0 when registration is
// refused.
uint16_t RegisterWide(const char16_t* name, WindowProcedure procedure = Record) {
    WindowClassWide record{};
    record.size = sizeof record;
    record.procedure = procedure;
    record.className = name;
    return RegisterClassWide(&record);
}

// No style and no parent: the window is hidden and gets no native window, as
// CreateMessageCarriesTheParameterBeforeCreationReturns checks.
WindowHandle MakeHidden(const char16_t* className = u"QueueTest", void* parameter = nullptr) {
    return CreateWindowWide(0, className, u"hidden", 0, kDefaultPosition, kDefaultPosition, kDefaultPosition,
                            kDefaultPosition, nullptr, nullptr, nullptr, parameter);
}

class MessageQueue : public ::testing::Test {
protected:
    void SetUp() override {
        seen.clear();
        createAnswer = 0;
        userAnswer = 0;
        ASSERT_NE(RegisterWide(u"QueueTest"), 0);
        window = MakeHidden();
        ASSERT_NE(window, nullptr);
        // Cleared again because creating the window already delivered its create message to
        // Record.
        seen.clear();
    }
    WindowHandle window = nullptr;
};

TEST(WindowClasses, NamesAreUniqueWithoutRegardToCase) {
    // A name differing only in case, whether wide or ANSI, counts as taken. Unregistering by any
    // casing frees it for registering again.
    EXPECT_NE(RegisterWide(u"Shared"), 0);
    EXPECT_EQ(RegisterWide(u"SHARED"), 0);
    WindowClassAnsi ansi{};
    ansi.procedure = Record;
    ansi.className = "shared";
    EXPECT_EQ(RegisterClassAnsi(&ansi), 0);
    EXPECT_TRUE(UnregisterClassAnsi("sHaReD", nullptr));
    EXPECT_NE(RegisterClassAnsi(&ansi), 0);
}

TEST(WindowClasses, IncompleteRecordsAreRefused) {
    // A null record, an empty name, a missing procedure or a missing name are each refused with 0.
    EXPECT_EQ(RegisterClassWide(nullptr), 0);
    EXPECT_EQ(RegisterWide(u""), 0);
    EXPECT_EQ(RegisterWide(u"NoProcedure", nullptr), 0);
    WindowClassWide noName{};
    noName.procedure = Record;
    EXPECT_EQ(RegisterClassWide(&noName), 0);
    EXPECT_FALSE(UnregisterClassWide(u"NeverRegistered", nullptr));
}

TEST(WindowCreation, UnknownClassGivesNoWindow) { EXPECT_EQ(MakeHidden(u"NoSuchClass"), nullptr); }

TEST(WindowCreation, CreateMessageCarriesTheParameterBeforeCreationReturns) {
    seen.clear();
    ASSERT_NE(RegisterWide(u"CreateTest"), 0);
    int parameter = 0;
    WindowHandle window = MakeHidden(u"CreateTest", &parameter);
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].message, kMsgCreate);
    EXPECT_EQ(seen[0].window, window);
    // The creation parameter arrives in lParam of the create message, which runs inside
    // CreateWindowWide.
    EXPECT_EQ(seen[0].lParam, reinterpret_cast<intptr_t>(&parameter));
    EXPECT_EQ(NativeWindowOf(window), nullptr);  // hidden: no SDL window
    EXPECT_EQ(WindowTitle(window), u"hidden");
}

TEST(WindowCreation, ProcedureCanRefuseTheWindow) {
    ASSERT_NE(RegisterWide(u"RefuseTest"), 0);
    // -1 from the create message makes creation fail. The procedure then sees exactly create and
    // destroy, and the caller gets null.
    createAnswer = -1;
    seen.clear();
    EXPECT_EQ(MakeHidden(u"RefuseTest"), nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].message, kMsgDestroy);
}

TEST(WindowCreation, AnsiNamesAreConverted) {
    WindowClassAnsi record{};
    record.procedure = Record;
    record.className = "AnsiClass";
    ASSERT_NE(RegisterClassAnsi(&record), 0);
    // The byte 0xE9 in the ANSI title comes back as U+00E9, so ANSI strings are converted when
    // stored, and the class name is again matched case-blind.
    WindowHandle window = CreateWindowAnsi(0, "ANSICLASS", "Caf\xE9", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowTitle(window), u"Caf\u00E9");
    EXPECT_TRUE(SetWindowTitleAnsi(window, "x"));
    EXPECT_EQ(WindowTitle(window), u"x");
}

TEST_F(MessageQueue, SendRunsTheProcedureAtOncePostWaitsForDispatch) {
    userAnswer = 77;
    // Send calls the procedure at once and returns its answer, 77.
    EXPECT_EQ(SendMessageWide(window, kMsgUser + 1, 5, 6), 77);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, kMsgUser + 1u);

    seen.clear();
    ASSERT_TRUE(PostMessageWide(window, kMsgUser + 2, 7, 8));
    EXPECT_TRUE(seen.empty());
    WindowMessage message{};
    // Removing a message does not run the procedure. Only DispatchMessageWide does, and it returns
    // the procedure's answer.
    ASSERT_NE(PeekMessageWide(&message, nullptr, 0, 0, kPeekRemove), 0);
    EXPECT_EQ(message.window, window);
    EXPECT_EQ(message.message, kMsgUser + 2u);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(message.lParam, 8);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(DispatchMessageWide(&message), 77);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wParam, 7u);
}

TEST_F(MessageQueue, PeekWithoutRemoveLeavesTheMessage) {
    ASSERT_TRUE(PostMessageAnsi(window, kMsgUser, 1, 0));
    WindowMessage message{};
    // Repeated peeks without removal keep returning the same message, until one with kPeekRemove
    // takes it.
    ASSERT_NE(PeekMessageAnsi(&message, nullptr, 0, 0, kPeekNoRemove), 0);
    ASSERT_NE(PeekMessageAnsi(&message, nullptr, 0, 0, kPeekNoRemove), 0);
    ASSERT_NE(PeekMessageAnsi(&message, nullptr, 0, 0, kPeekRemove), 0);
    EXPECT_EQ(message.wParam, 1u);
    EXPECT_EQ(PeekMessageAnsi(&message, nullptr, 0, 0, kPeekRemove), 0);
}

TEST_F(MessageQueue, RangeAndWindowFiltersPickTheFirstMatchAndKeepTheRestInOrder) {
    WindowHandle other = MakeHidden();
    ASSERT_NE(other, nullptr);
    // Queue order by wParam: 1 window user+1, 2 other user+2, 3 window timer, 4 other user+3, 5
    // thread user+4.
    PostMessageWide(window, kMsgUser + 1, 1, 0);
    PostMessageWide(other, kMsgUser + 2, 2, 0);
    PostMessageWide(window, kMsgTimer, 3, 0);
    PostMessageWide(other, kMsgUser + 3, 4, 0);
    PostMessageWide(nullptr, kMsgUser + 4, 5, 0);

    WindowMessage message{};
    struct Case {
        WindowHandle filter;
        uint32_t first, last;
        uintptr_t expected;
    };
    // A range of 0,0 means any message. Each case takes the earliest match still queued, so the
    // last case finds wParam 4 before the later thread message 5.
    const Case cases[] = {
        {other, 0, 0, 2},                         // first of that window
        {nullptr, kMsgTimer, kMsgTimer, 3},       // one number
        {window, kMsgUser, kMsgUser + 10, 1},     // window and range together
        {nullptr, kMsgUser + 3, kMsgUser + 4, 4}, // thread messages too
    };
    for (const Case& c : cases) {
        ASSERT_NE(PeekMessageWide(&message, c.filter, c.first, c.last, kPeekRemove), 0) << c.expected;
        EXPECT_EQ(message.wParam, c.expected);
    }
    // Both of window's messages, 1 and 3, are gone, so filtering by it now finds nothing. The
    // unfiltered peek then finds only the thread message 5.
    EXPECT_EQ(PeekMessageWide(&message, window, 0, 0, kPeekRemove), 0);
    ASSERT_NE(PeekMessageWide(&message, nullptr, 0, 0, kPeekRemove), 0);
    EXPECT_EQ(message.window, nullptr);
    EXPECT_EQ(message.wParam, 5u);
    EXPECT_EQ(DispatchMessageWide(&message), 0);  // a thread message reaches no procedure
}

TEST_F(MessageQueue, GetReturnsZeroOnQuitAfterTheWorkPostedBeforeIt) {
    // Message 2 is posted after the quit and is still returned before it. The quit is delivered
    // only once no other message is waiting.
    PostMessageWide(window, kMsgUser, 1, 0);
    PostQuitMessage(3);
    PostMessageWide(window, kMsgUser, 2, 0);
    WindowMessage message{};
    ASSERT_GT(GetMessageWide(&message, nullptr, 0, 0), 0);
    EXPECT_EQ(message.wParam, 1u);
    ASSERT_GT(GetMessageWide(&message, nullptr, 0, 0), 0);
    EXPECT_EQ(message.wParam, 2u);
    // Get returns 0 for the quit, and the quit's wParam carries the code given to PostQuitMessage,
    // 3.
    EXPECT_EQ(GetMessageWide(&message, nullptr, 0, 0), 0);
    EXPECT_EQ(message.message, kMsgQuit);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_EQ(PeekMessageWide(&message, nullptr, 0, 0, kPeekRemove), 0);  // taken once
}

TEST_F(MessageQueue, QuitIsNotTakenByAWindowFilter) {
    PostQuitMessage(0);
    WindowMessage message{};
    // A window filter leaves the quit in place, and an unfiltered Get then takes it.
    EXPECT_EQ(PeekMessageWide(&message, window, 0, 0, kPeekRemove), 0);
    EXPECT_EQ(GetMessageWide(&message, nullptr, 0, 0), 0);
}

TEST_F(MessageQueue, GetWaitsForAPostFromAnotherThread) {
    // The post arrives about 20 ms after Get starts, so Get must block until it comes. join
    // follows Get so the poster thread is always waited for.
    std::thread poster([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostMessageWide(nullptr, kMsgUser + 9, 42, 0);
    });
    WindowMessage message{};
    const int32_t result = GetMessageWide(&message, nullptr, 0, 0);
    poster.join();
    EXPECT_GT(result, 0);
    EXPECT_EQ(message.message, kMsgUser + 9u);
    EXPECT_EQ(message.wParam, 42u);
}

TEST_F(MessageQueue, GetWithAWindowThatIsGoneFails) {
    WindowHandle other = MakeHidden();
    ASSERT_TRUE(DestroyWindow(other));
    WindowMessage message{};
    // -1, unlike 0 for the quit, marks an error: a destroyed filter window or a null message
    // pointer.
    EXPECT_EQ(GetMessageWide(&message, other, 0, 0), -1);
    EXPECT_EQ(GetMessageWide(nullptr, nullptr, 0, 0), -1);
}

TEST_F(MessageQueue, DestroyDropsPendingMessagesAndTheHandleStaysInvalid) {
    PostMessageWide(window, kMsgUser, 1, 0);
    SetWindowUserData(window, 99);
    EXPECT_EQ(GetWindowUserData(window), 99);
    // Destroying sends the destroy message at once and drops the window's posted message. seen
    // stays at one entry, and the later peek finds nothing.
    ASSERT_TRUE(DestroyWindow(window));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, kMsgDestroy);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(PostMessageWide(window, kMsgUser, 2, 0));
    EXPECT_EQ(SendMessageWide(window, kMsgUser, 3, 0), 0);
    // Every call on the dead handle fails or returns zero, including reading the user data set
    // before.
    EXPECT_EQ(GetWindowUserData(window), 0);
    EXPECT_FALSE(SetTimer(window, 1, 10));
    WindowMessage message{};
    EXPECT_EQ(PeekMessageWide(&message, nullptr, 0, 0, kPeekRemove), 0);
    EXPECT_EQ(seen.size(), 1u);
    // A new window never takes the old handle.
    WindowHandle next = MakeHidden();
    EXPECT_NE(next, window);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(MessageQueue, CloseDestroysThroughTheDefaultProcedure) {
    PostMessageWide(window, kMsgClose, 0, 0);
    WindowMessage message{};
    ASSERT_NE(PeekMessageWide(&message, nullptr, 0, 0, kPeekRemove), 0);
    // Record passes kMsgClose to the default procedure, which destroys the window.
    DispatchMessageWide(&message);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(MessageQueue, TimersFireUntilKilled) {
    ASSERT_TRUE(SetTimer(window, 7, 10));
    WindowMessage message{};
    int fired = 0;
    // Other messages that arrive in between are skipped. Only three ticks of timer 7 on this
    // window are counted.
    while (fired < 3) {
        ASSERT_GT(GetMessageWide(&message, nullptr, 0, 0), 0);
        if (message.message == kMsgTimer && message.window == window) {
            EXPECT_EQ(message.wParam, 7u);
            ++fired;
        }
    }
    EXPECT_TRUE(KillTimer(window, 7));
    // A timer that is already killed cannot be killed twice.
    EXPECT_FALSE(KillTimer(window, 7));
    // Drain whatever came due before the kill; nothing more may arrive afterwards.
    while (PeekMessageWide(&message, nullptr, 0, 0, kPeekRemove) != 0) {
    }
    // 40 is four times the 10 given to SetTimer, enough for a still-running timer to post again.
    SleepFor(40, false);
    EXPECT_EQ(PeekMessageWide(&message, nullptr, kMsgTimer, kMsgTimer, kPeekRemove), 0);
}

TEST_F(MessageQueue, InputLanguageRequestSetsTheCodePageAndAnnouncesTheCharset) {
    // Nothing is set until the first request is handled.
    EXPECT_EQ(CurrentInputLanguage(), 0);
    EXPECT_EQ(CurrentInputCodePage(), 0u);
    // The request is only posted. The language travels in the low 16 bits of lParam and takes
    // effect when the message is dispatched to the default procedure.
    ASSERT_TRUE(RequestInputLanguage(0x0411));
    WindowMessage message{};
    ASSERT_NE(PeekMessageWide(&message, nullptr, 0, 0, kPeekRemove), 0);
    EXPECT_EQ(message.message, kMsgInputLanguageChangeRequest);
    EXPECT_EQ(message.lParam & 0xFFFF, 0x0411);
    DispatchMessageWide(&message);
    EXPECT_EQ(CurrentInputLanguage(), 0x0411);
    EXPECT_EQ(CurrentInputCodePage(), 932u);
    // Handling the request posts a change message to the window, carrying the new charset in
    // wParam.
    ASSERT_NE(PeekMessageWide(&message, nullptr, 0, 0, kPeekRemove), 0);
    EXPECT_EQ(message.message, kMsgInputLanguageChange);
    EXPECT_EQ(message.window, window);
    EXPECT_EQ(message.wParam, 128u);  // SHIFTJIS
}

TEST_F(MessageQueue, UnknownInputLanguageChangesNothing) {
    // Calling the default procedure directly skips the queue. 0x0419 is known and sets code page
    // 1251, while 0x7FFF leaves both the language and the code page as they were.
    DefaultProcedureWide(window, kMsgInputLanguageChangeRequest, 0, 0x0419);
    ASSERT_EQ(CurrentInputCodePage(), 1251u);
    DefaultProcedureWide(window, kMsgInputLanguageChangeRequest, 0, 0x7FFF);
    EXPECT_EQ(CurrentInputLanguage(), 0x0419);
    EXPECT_EQ(CurrentInputCodePage(), 1251u);
}

// No window is created in this test, so the request has nowhere to go and reports false.
TEST(MessageQueueWithoutWindows, NoWindowMeansNoLanguageRequest) { EXPECT_FALSE(RequestInputLanguage(0x0409)); }

TEST(MessageQueueWithoutWindows, TranslateKnowsWhichKeysType) {
    struct Case {
        uint32_t message;
        uintptr_t virtualKey;
        bool types;
    };
    // Only key-down messages for keys that type are translated, so TranslateMessage returns true
    // for them. Key-up and char messages give false, even for 'A'.
    const Case cases[] = {
        {kMsgKeyDown, 'A', true},   {kMsgKeyDown, '7', true},  {kMsgKeyDown, 0x0D, true},
        {kMsgKeyDown, 0xBD, true},  {kMsgKeyDown, 0x26, false}, {kMsgKeyDown, 0x70, false},
        {kMsgKeyUp, 'A', false},    {kMsgChar, 'A', false},
    };
    for (const Case& c : cases) {
        WindowMessage message{nullptr, c.message, c.virtualKey, 0, 0, {0, 0}};
        EXPECT_EQ(TranslateMessage(&message), c.types) << c.virtualKey;
    }
}

}  // namespace
