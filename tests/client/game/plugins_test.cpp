// Plug-ins through the real library loader with the suite's QuestLens plug-in: its start with the
// service, its frames in place of the world, the service operations, the keys it leaves, a second
// load that loads nothing, and libraries that are missing or lack an entry.
#include "game/plugins.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/client_state.h"
#include "game/key_hooks.h"
#include "game/status_lines.h"
#include "platform/library.h"
#include "ui/input_pass.h"

namespace {

struct BlitCall {
    int32_t values[10];
};
std::vector<BlitCall>& Blits() {
    static std::vector<BlitCall> blits;
    return blits;
}
int32_t RecordBlit(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t bank, int32_t picture,
                   int32_t mode, int32_t extra) {
    Blits().push_back({{x, y, w, h, sx, sy, bank, picture, mode, extra}});
    return 0;
}
int32_t HeldKey(int32_t scan) { return scan == 57 ? 1 : 0; }

// The plug-in's own counters, read through the same loader (the library is loaded once per process).
struct LensCounters {
    int32_t (*hasService)() = nullptr;
    int32_t (*frames)() = nullptr;
    int32_t (*presses)() = nullptr;
};

class PluginsTest : public ::testing::Test {
protected:
    void SetUp() override {
        client::ResetClientState();
        client::UnloadPlugin();
        ui::ClearStatusLines();
        ui::ResetMouse();
        Blits().clear();
        const char* gameDir = std::getenv("QUORIN_GAME_DIR");
        ASSERT_NE(gameDir, nullptr);
        client::g_client.programDirectory = std::string(gameDir) + "/";
        client::g_client.drivers.display.blit = RecordBlit;
        client::g_client.drivers.input.keyboardEx = HeldKey;
    }
    void TearDown() override {
        client::UnloadPlugin();
        ui::ResetMouse();
        client::ResetClientState();
    }

    LensCounters Counters() {
        LensCounters counters;
        platform::Library* library = platform::LoadLibrary(client::g_client.programDirectory + "QuestLens.dll");
        if (library == nullptr) return counters;
        counters.hasService = platform::BindEntryAs<int32_t (*)()>(library, "QuestLensHasService");
        counters.frames = platform::BindEntryAs<int32_t (*)()>(library, "QuestLensFrames");
        counters.presses = platform::BindEntryAs<int32_t (*)()>(library, "QuestLensPresses");
        libraries_.push_back(library);
        return counters;
    }
    ~PluginsTest() override {
        for (platform::Library* library : libraries_) platform::FreeLibrary(library);
    }

    std::vector<platform::Library*> libraries_;
};

TEST_F(PluginsTest, TheLensStartsWithTheServiceAndDrawsAtThePointerInsteadOfTheWorld) {
    EXPECT_FALSE(client::PluginFrame());  // nothing active: the world draws
    // The name as a skill gives it, in any case: QuestLens.so is found.
    ASSERT_TRUE(client::LoadPlugin("questLENS.DLL")) << ui::StatusLines().back();
    EXPECT_TRUE(client::PluginActive());
    const LensCounters lens = Counters();
    ASSERT_NE(lens.hasService, nullptr);
    EXPECT_EQ(lens.hasService(), 1);
    EXPECT_EQ(lens.frames(), 0);

    ui::RouteMouse(200, 400, false, false, 0);
    EXPECT_TRUE(client::PluginFrame());
    EXPECT_EQ(lens.frames(), 1);
    // The backdrop, then the lens centred on the pointer, whose y the service keeps to 319.
    ASSERT_EQ(Blits().size(), 2u);
    EXPECT_EQ(Blits()[0].values[7], 86);
    EXPECT_EQ(Blits()[1].values[0], 200 - 16);
    EXPECT_EQ(Blits()[1].values[1], 319 - 16);
    EXPECT_EQ(Blits()[1].values[4], 0);

    // The left button: one press however long it is held, and the pressed lens while it is.
    Blits().clear();
    ui::RouteMouse(100, 100, true, false, 0);
    client::PluginFrame();
    client::PluginFrame();
    ui::RouteMouse(100, 100, false, false, 0);
    client::PluginFrame();
    EXPECT_EQ(lens.presses(), 1);
    EXPECT_EQ(lens.frames(), 4);
    ASSERT_EQ(Blits().size(), 6u);
    EXPECT_EQ(Blits()[1].values[4], 32);
    EXPECT_EQ(Blits()[5].values[4], 0);

    // While it is active only the screenshot key and F10 act for the interface.
    EXPECT_TRUE(client::PluginLetsKeyAct(client::kScanF2));
    EXPECT_TRUE(client::PluginLetsKeyAct(68));
    EXPECT_FALSE(client::PluginLetsKeyAct(30));

    // A second plug-in loads nothing while one is active.
    EXPECT_FALSE(client::LoadPlugin("Language.dll"));
    EXPECT_EQ(ui::StatusLines().back(), "");
    EXPECT_TRUE(client::PluginFrame());
    EXPECT_EQ(lens.frames(), 5);
}

TEST_F(PluginsTest, TheServiceAnswersEachOperation) {
    ui::RouteMouse(630, 470, false, true, 0);
    int32_t values[10] = {57, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(client::PluginService(client::kServicePointerX, values), 630);
    EXPECT_EQ(client::PluginService(client::kServicePointerY, values), 319);
    EXPECT_EQ(client::PluginService(client::kServiceKey, values), 1);
    values[0] = 30;
    EXPECT_EQ(client::PluginService(client::kServiceKey, values), 0);
    EXPECT_EQ(client::PluginService(client::kServiceLeftButton, values), 0);
    EXPECT_EQ(client::PluginService(client::kServiceRightButton, values), 1);
    EXPECT_EQ(client::PluginService(99, values), 0);
    const int32_t blit[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::copy(blit, blit + 10, values);
    EXPECT_EQ(client::PluginService(client::kServiceBlit, values), 0);
    ASSERT_EQ(Blits().size(), 1u);
    EXPECT_TRUE(std::equal(blit, blit + 10, Blits()[0].values));
}

TEST_F(PluginsTest, ALibraryThatIsMissingOrLacksItsEntriesIsRefusedWithItsReason) {
    struct Case {
        const char* file;
        const char* saidStart;
    };
    const Case cases[] = {
        {"Nowhere.dll", "The plug-in Nowhere.dll could not be loaded: "},
        // A path would reach outside the game directory: refused before anything is loaded.
        {"..\\game\\QuestLens.dll", "The plug-in ..\\game\\QuestLens.dll could not be loaded: only a file"},
        {"sub/QuestLens.dll", "The plug-in sub/QuestLens.dll could not be loaded: only a file"},
        // A library of the game directory that is no plug-in.
        {"Language.dll", "The plug-in Language.dll lacks its entry _PluginInit@4."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ui::ClearStatusLines();
        EXPECT_FALSE(client::LoadPlugin(c.file));
        EXPECT_FALSE(client::PluginActive());
        EXPECT_EQ(ui::StatusLines().back().rfind(c.saidStart, 0), 0u) << ui::StatusLines().back();
        // The world draws and every key stays live.
        EXPECT_FALSE(client::PluginFrame());
        EXPECT_TRUE(client::PluginLetsKeyAct(30));
    }
    // The real plug-in still starts afterwards.
    EXPECT_TRUE(client::LoadPlugin("QuestLens.dll"));
}

}  // namespace
