// WideShim on both families. CTest runs this program once per family (QUORIN_UNICODE_FAMILY), each
// test in its own process, so every test starts from the state the library has after loading.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/window.h"
#include "unicode/wide_shim.h"

namespace {

using platform::WindowHandle;

bool NineXFamily() {
    const char* family = std::getenv("QUORIN_UNICODE_FAMILY");
    return family != nullptr && std::strcmp(family, "9x") == 0;
}

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        if (hadOld_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    bool hadOld_ = false;
    std::string old_;
};

// What a caller's window procedure does with ConvertMessageU95: the message's parameters after the
// call and whether it was to be processed.
struct Converted {
    int32_t result;
    uintptr_t wParam;
};

Converted Convert(uint32_t message, uintptr_t wParam, intptr_t lParam = 0) {
    Converted converted{0, wParam};
    converted.result = ConvertMessageU95(nullptr, message, &converted.wParam, &lParam);
    return converted;
}

void ChangeInputLanguage(uint16_t language) {
    uintptr_t wParam = 0;
    intptr_t lParam = static_cast<intptr_t>(0x04000000u | language);  // a full input locale
    EXPECT_EQ(ConvertMessageU95(nullptr, platform::kMsgInputLanguageChangeRequest, &wParam, &lParam), 1);
}

// A character message's byte (9x) carrying unrelated upper bits that must survive.
constexpr uintptr_t kUpperBits = 0x5A5A0000u;

// Feeds character bytes as the 9x family delivers them; each step gives the byte and what the
// window procedure must see (result, and the unit when processed).
struct CharacterStep {
    uint8_t byte;
    int32_t result;
    char16_t unit;
};

void ExpectSteps(const std::vector<CharacterStep>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const CharacterStep& step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << " byte 0x" << std::hex << int(step.byte));
        const Converted converted = Convert(platform::kMsgChar, kUpperBits | step.byte);
        if (!NineXFamily()) {
            // The wide family's characters are UTF-16 already: nothing is touched.
            EXPECT_EQ(converted.result, 1);
            EXPECT_EQ(converted.wParam, kUpperBits | step.byte);
            continue;
        }
        EXPECT_EQ(converted.result, step.result);
        if (step.result != 0) {
            EXPECT_EQ(converted.wParam, kUpperBits | step.unit);
        } else {
            EXPECT_EQ(converted.wParam, kUpperBits | step.byte);
        }
    }
}

// Must stay the first test: when the whole program runs in one process, it still sees the state
// right after loading.
TEST(WideShim, InputCodePageStartsAsTheSystemCodePage) {
    // 0 means "the system's", looked up at use: changing the system code page shows through.
    {
        ScopedEnvironment system("QUORIN_ANSI_CODEPAGE", "1251");
        EXPECT_EQ(GetCharSetU95(), 204u);
        ExpectSteps({{0xE0, 1, u'\u0430'}});
    }
    {
        ScopedEnvironment system("QUORIN_ANSI_CODEPAGE", "1252");
        EXPECT_EQ(GetCharSetU95(), 0u);
        ExpectSteps({{0xE0, 1, u'\u00E0'}, {0x80, 1, u'\u20AC'}});
    }
}

TEST(WideShim, TablesHoldTheSameEightEntriesOfTheFamily) {
    const UnicodeLayer* tables[] = {&Unicode95, &Unicode95C};
    for (const UnicodeLayer* table : tables) {
        EXPECT_EQ(table->ConvertMessageU95, &ConvertMessageU95);
        EXPECT_EQ(table->GetCharSetU95, &GetCharSetU95);
        if (NineXFamily()) {
            EXPECT_EQ(table->CreateWindowExU95, &CreateWindowExU95);
            EXPECT_EQ(table->RegisterClassExU95, &RegisterClassExU95);
            EXPECT_EQ(table->GetMessageU95, &GetMessageU95);
            EXPECT_EQ(table->PeekMessageU95, &PeekMessageU95);
            EXPECT_EQ(table->DispatchMessageU95, &DispatchMessageU95);
            EXPECT_EQ(table->DefWindowProcU95, &DefWindowProcU95);
        } else {
            EXPECT_EQ(table->CreateWindowExU95, &platform::CreateWindowWide);
            EXPECT_EQ(table->RegisterClassExU95, &platform::RegisterClassWide);
            EXPECT_EQ(table->GetMessageU95, &platform::GetMessageWide);
            EXPECT_EQ(table->PeekMessageU95, &platform::PeekMessageWide);
            EXPECT_EQ(table->DispatchMessageU95, &platform::DispatchMessageWide);
            EXPECT_EQ(table->DefWindowProcU95, &platform::DefaultProcedureWide);
        }
    }
}

TEST(WideShim, EntriesBindByTheirNames) {
    // Loading the library the program is linked against gives the same instance, so bound entries
    // must be the very functions and tables the program sees.
    const char* gameDirectory = std::getenv("QUORIN_GAME_DIR");
    ASSERT_NE(gameDirectory, nullptr);
    platform::Library* library = platform::LoadLibrary(std::string(gameDirectory) + "/WideShim.so");
    ASSERT_NE(library, nullptr) << platform::LibraryError();
    const struct {
        const char* name;
        void* address;
    } expected[] = {
        {"ConvertMessageU95", reinterpret_cast<void*>(&ConvertMessageU95)},
        {"CreateWindowExU95", reinterpret_cast<void*>(&CreateWindowExU95)},
        {"RegisterClassExU95", reinterpret_cast<void*>(&RegisterClassExU95)},
        {"GetCharSetU95", reinterpret_cast<void*>(&GetCharSetU95)},
        {"GetMessageU95", reinterpret_cast<void*>(&GetMessageU95)},
        {"PeekMessageU95", reinterpret_cast<void*>(&PeekMessageU95)},
        {"DispatchMessageU95", reinterpret_cast<void*>(&DispatchMessageU95)},
        {"DefWindowProcU95", reinterpret_cast<void*>(&DefWindowProcU95)},
        {"Unicode95", static_cast<void*>(&Unicode95)},
        {"Unicode95C", static_cast<void*>(&Unicode95C)},
    };
    for (const auto& entry : expected) {
        EXPECT_EQ(platform::BindEntry(library, entry.name), entry.address) << entry.name;
    }
    // The bound table is the one in use, holding this family's functions.
    const auto* bound = static_cast<const UnicodeLayer*>(platform::BindEntry(library, "Unicode95C"));
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->PeekMessageU95, Unicode95.PeekMessageU95);
    platform::FreeLibrary(library);
}

TEST(WideShim, DoubleByteCharacterArrivesInTwoMessages) {
    ChangeInputLanguage(0x0411);  // Japanese: 932
    EXPECT_EQ(GetCharSetU95(), 128u);
    ExpectSteps({
        {0x82, 0, 0},            // lead byte of HIRAGANA A: swallowed
        {0xA0, 1, u'\u3042'},    // trail byte: the whole character
        {0x93, 0, 0},
        {0xFA, 1, u'\u65E5'},
        {0x41, 1, u'A'},         // single bytes of a double-byte page pass in one message
        {0xB1, 1, u'\uFF71'},    // half-width katakana
    });
}

TEST(WideShim, DoubleByteCharactersOfTheOtherAsianPages) {
    struct Case {
        uint16_t language;
        uint32_t charset;
        uint8_t lead;
        uint8_t trail;
        char16_t unit;
    };
    const Case cases[] = {
        {0x0804, 134, 0xD6, 0xD0, u'\u4E2D'},  // Chinese (PRC): 936
        {0x0412, 129, 0xC7, 0xD1, u'\uD55C'},  // Korean: 949
        {0x0404, 136, 0xA4, 0xA4, u'\u4E2D'},  // Chinese (Taiwan): 950
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ChangeInputLanguage(c.language);
        EXPECT_EQ(GetCharSetU95(), c.charset);
        ExpectSteps({{c.lead, 0, 0}, {c.trail, 1, c.unit}});
    }
}

TEST(WideShim, InputLanguageChangeSwitchesHowCharactersConvert) {
    struct Case {
        uint16_t language;
        uint32_t charset;
        char16_t unitOfE0;
    };
    const Case cases[] = {
        {0x0419, 204, u'\u0430'},  // Russian: 1251
        {0x0408, 161, u'\u03B0'},  // Greek: 1253
        {0x040D, 177, u'\u05D0'},  // Hebrew: 1255
        {0x0415, 238, u'\u0155'},  // Polish: 1250
        {0x0409, 0, u'\u00E0'},    // English: 1252
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ChangeInputLanguage(c.language);
        // Both families record the change; only 9x converts with it.
        EXPECT_EQ(GetCharSetU95(), c.charset);
        ExpectSteps({{0xE0, 1, c.unitOfE0}, {'z', 1, u'z'}});
    }
    // A language with no 8-bit code page keeps the one before, as the platform's keyboard does.
    ChangeInputLanguage(0x042B);  // Armenian
    EXPECT_EQ(GetCharSetU95(), 0u);
    ExpectSteps({{0xE0, 1, u'\u00E0'}});
}

TEST(WideShim, LeadByteWithoutItsTrailByteIsDroppedNotStuck) {
    ChangeInputLanguage(0x0411);
    ExpectSteps({
        // Lead byte, then a space that is no trail byte: the orphan lead byte is dropped and the
        // space still arrives.
        {0x82, 0, 0},
        {0x20, 1, u' '},
        {'a', 1, u'a'},
        // Lead byte, then another lead byte that does not pair with it: the second waits for its own
        // trail byte; a trail that does not pair with it either becomes the one character it
        // stands for alone ('?' for a byte that is none).
        {0x82, 0, 0},
        {0xFC, 0, 0},
        {0xA0, 1, u'?'},
        {'b', 1, u'b'},
        // Nothing pending any more: a full pair converts as usual.
        {0x82, 0, 0},
        {0xA0, 1, u'\u3042'},
    });
}

TEST(WideShim, LanguageChangeDropsAPendingLeadByte) {
    ChangeInputLanguage(0x0411);
    ExpectSteps({{0x82, 0, 0}});
    // 0x82 0xB0 would be a character in 949; the byte typed on the Japanese keyboard must not join
    // the first byte typed on the Korean one.
    ChangeInputLanguage(0x0412);
    ExpectSteps({{0xB0, 0, 0}, {0xA1, 1, u'\uAC00'}});
}

TEST(WideShim, OtherMessagesPassUntouched) {
    ChangeInputLanguage(0x0411);
    for (uint32_t message : {platform::kMsgKeyDown, platform::kMsgMouseMove, platform::kMsgInputLanguageChange,
                             platform::kMsgUser}) {
        uintptr_t wParam = 0x82;
        intptr_t lParam = 0x1234;
        EXPECT_EQ(ConvertMessageU95(nullptr, message, &wParam, &lParam), 1);
        EXPECT_EQ(wParam, 0x82u);
        EXPECT_EQ(lParam, 0x1234);
    }
    // A lead byte is not made pending by a message that is no character.
    ExpectSteps({{0xA0, 1, u'?'}});
    // Missing parameter pointers are tolerated.
    EXPECT_EQ(ConvertMessageU95(nullptr, platform::kMsgChar, nullptr, nullptr), 1);
    EXPECT_EQ(ConvertMessageU95(nullptr, platform::kMsgInputLanguageChangeRequest, nullptr, nullptr), 1);
}

intptr_t QuietProcedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return Unicode95.DefWindowProcU95(window, message, wParam, lParam);
}

platform::WindowClassWide ClassRecord(const char16_t* name, platform::WindowProcedure procedure) {
    platform::WindowClassWide record{};
    record.size = sizeof record;
    record.procedure = procedure;
    record.className = name;
    return record;
}

TEST(WideShim, NineXNamesLongerThan99BytesFail) {
    if (!NineXFamily()) GTEST_SKIP() << "names are converted on the 9x family only";
    const std::u16string name99(99, u'n');
    const std::u16string name100(100, u'm');
    platform::WindowClassWide record = ClassRecord(name100.c_str(), QuietProcedure);
    EXPECT_EQ(RegisterClassExU95(&record), 0);
    record.className = name99.c_str();
    EXPECT_NE(RegisterClassExU95(&record), 0);

    // The limit counts bytes of the system code page, not characters.
    {
        ScopedEnvironment japanese("QUORIN_ANSI_CODEPAGE", "932");
        const std::u16string kana50(50, u'\u3042');
        const std::u16string kana49(49, u'\u3044');
        record.className = kana50.c_str();
        EXPECT_EQ(RegisterClassExU95(&record), 0);
        record.className = kana49.c_str();
        EXPECT_NE(RegisterClassExU95(&record), 0);
    }

    record.className = nullptr;
    EXPECT_EQ(RegisterClassExU95(&record), 0);
    EXPECT_EQ(RegisterClassExU95(nullptr), 0);

    // Window names have the same limit; a missing one is no title.
    EXPECT_EQ(CreateWindowExU95(0, name100.c_str(), u"title", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(CreateWindowExU95(0, name99.c_str(), name100.c_str(), 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    WindowHandle untitled =
        CreateWindowExU95(0, name99.c_str(), nullptr, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(untitled, nullptr);
    platform::DestroyWindow(untitled);

    // Characters the system code page lacks become '?'.
    WindowHandle window = CreateWindowExU95(0, name99.c_str(), u"T\u00EFtle \u65E5", 0, 0, 0, 10, 10, nullptr, nullptr,
                                            nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(platform::WindowTitle(window), u"T\u00EFtle ?");
    platform::DestroyWindow(window);
}

TEST(WideShim, TableRegistersAndCreatesOnEitherFamily) {
    const char16_t* className = u"WideShimTableClass\u00E9";
    platform::WindowClassWide record = ClassRecord(className, QuietProcedure);
    EXPECT_NE(Unicode95.RegisterClassExU95(&record), 0);
    WindowHandle window = Unicode95C.CreateWindowExU95(0, className, u"Caf\u00E9", 0, 0, 0, 10, 10, nullptr, nullptr,
                                                       nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(platform::WindowTitle(window), u"Caf\u00E9");
    // Posted messages reach the procedure through the table's pump.
    EXPECT_TRUE(platform::PostMessageWide(window, platform::kMsgUser, 7, 0));
    platform::WindowMessage message{};
    ASSERT_NE(Unicode95.PeekMessageU95(&message, window, platform::kMsgUser, platform::kMsgUser, platform::kPeekRemove),
              0);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(Unicode95.DispatchMessageU95(&message), 0);
    platform::DestroyWindow(window);
}

// End to end: a real (offscreen) window made through the table, a keyboard switch to Japanese and
// typed text, pumped through the table into a procedure that converts first, as the suite's
// window procedures do.
struct TypedText {
    int languageRequests = 0;
    int swallowed = 0;
    int rawCharacterMessages = 0;
    std::u16string units;
};
TypedText typed;

intptr_t TypingProcedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == platform::kMsgChar) ++typed.rawCharacterMessages;
    if (message == platform::kMsgInputLanguageChangeRequest) ++typed.languageRequests;
    if (Unicode95.ConvertMessageU95(window, message, &wParam, &lParam) == 0) {
        ++typed.swallowed;
        return 0;
    }
    if (message == platform::kMsgChar) {
        typed.units.push_back(static_cast<char16_t>(wParam & 0xFFFF));
        return 0;
    }
    return Unicode95.DefWindowProcU95(window, message, wParam, lParam);
}

// Pumps through the table until `done` holds; generous, since only a broken pump takes long.
template <typename Condition>
bool PumpUntil(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        platform::WindowMessage message{};
        while (Unicode95.PeekMessageU95(&message, nullptr, 0, 0, platform::kPeekRemove) != 0) {
            Unicode95.DispatchMessageU95(&message);
        }
        SDL_Delay(1);
    }
    return true;
}

void Type(WindowHandle window, const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(platform::NativeWindowOf(window)));
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST(WideShim, TypedDoubleByteCharacterReachesTheProcedureAsOneUnit) {
    const char16_t* className = u"WideShimTypingClass";
    platform::WindowClassWide record = ClassRecord(className, TypingProcedure);
    ASSERT_NE(Unicode95.RegisterClassExU95(&record), 0);
    WindowHandle window = Unicode95.CreateWindowExU95(0, className, u"typing", platform::kStyleVisible, 0, 0, 64, 48,
                                                      nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(platform::NativeWindowOf(window), nullptr);

    ASSERT_TRUE(platform::RequestInputLanguage(0x0411));
    ASSERT_TRUE(PumpUntil([] { return typed.languageRequests > 0 && platform::CurrentInputLanguage() == 0x0411; }));
    EXPECT_EQ(GetCharSetU95(), 128u);

    Type(window, "\xE3\x81\x82");  // HIRAGANA LETTER A
    ASSERT_TRUE(PumpUntil([] { return !typed.units.empty(); }));
    EXPECT_EQ(typed.units, u"\u3042");
    if (NineXFamily()) {
        // Lead byte and trail byte, the first swallowed.
        EXPECT_EQ(typed.rawCharacterMessages, 2);
        EXPECT_EQ(typed.swallowed, 1);
    } else {
        EXPECT_EQ(typed.rawCharacterMessages, 1);
        EXPECT_EQ(typed.swallowed, 0);
    }

    Type(window, "a");
    ASSERT_TRUE(PumpUntil([] { return typed.units.size() == 2; }));
    EXPECT_EQ(typed.units, u"\u3042a");
    EXPECT_EQ(typed.rawCharacterMessages, NineXFamily() ? 3 : 2);

    platform::DestroyWindow(window);
}

}  // namespace
