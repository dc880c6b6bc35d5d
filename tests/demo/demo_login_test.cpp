// The demo's way into the game without a player, as the run command plays it: datakit's
// installation and accounts file, the test-peer program, and the real client with its drivers
// driven by the input script scripts/demo-input.sh writes. The client logs in to the demo account,
// creates a character, chooses it and enters the game; the peer's log shows each request, the
// client's step log shows it left through the game, and the screenshots it took are PNG files that
// show the login windows over the menu background where the windows stand.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "datakit_install.h"
#include "art/pc1_picture.h"
#include "client_run.h"
#include "formats/png.h"
#include "windows/login/account_login_window.h"
#include "windows/login/character_selection_window.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnvironment;
using testing_support::TempFolder;

constexpr uint8_t kLoopback[4] = {127, 0, 0, 1};
constexpr uint16_t kClientPortOffset = 12805;  // the client connects to the token's port plus this
constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;
constexpr int kMenuBackgroundPicture = 86;
constexpr const char* kCharacter = "rowan";
constexpr const char* kCharacterPassword = "ember7";
// The script's pace. Its time starts at the client's first menu frame, however long start-up took;
// each exchange with the peer on loopback takes milliseconds, and a second after each is far beyond it.
constexpr const char* kFirstMs = "500";
constexpr const char* kPauseMs = "1000";
// Screenshots in the order the script takes them.
enum Shot {
    kMenu = 1,
    kAccountFilled,
    kEmptySelection,
    kCreationFilled,
    kSelectionWithCharacter,
    kInGame,
    // The chat: the line back with its bubble and template, players online, the filter popup.
    kChatEcho,
    kPlayersOnline,
    kFilterPopup,
    // The console commands and the quest board, at the end of the in-game part.
    kFramesPerSecond,
    kFastTips,
    kUnknownCommand,
    kQuestBoard,
    kQuestWritten,
    kQuestPosted,
    kQuestClosed,
    // The main panel's pages by their tabs, the character page after a raise, the talk, the walk
    // round the wall, the attack.
    kItemsPage,
    kSpellsPage,
    kSkillsPage,
    kFaithPage,
    kSelfPage,
    kOptionsPage,
    kAfterRaise,
    // Skills and magic: Fire Bolt in the inspector, cast at the monster, the prompt answered, the
    // spell grid, the magic book, the skills list, the forge.
    kFireBoltInspected,
    kFireBoltCast,
    kPromptAnswered,
    kSpellGrid,
    kMagicBook,
    kSkillsList,
    kCopyDialog,
    kForge,
    kTalked,
    // The belongings: a deal in the shopkeeper's shop, a deposit in his vault, the inventory with a
    // tooltip, the equipment window, a stack dropped through the amount prompt, a trade with the knight.
    kShopDeal,
    kVaultDeposit,
    kInventoryTooltip,
    kEquipmentWindow,
    kAmountPrompt,
    kStackDropped,
    kTradeOffered,
    kTradeAccepted,
    kTradeDone,
    // The market and the post: three categories listed, the buy window's total, the sell window's tax,
    // the mailbox, the knight's letter, the reply with an attachment and its postage.
    kMarketWeapons,
    kMarketArmour,
    kMarketGoods,
    kMarketBuyTotal,
    kMarketSell,
    kMailbox,
    kMailRead,
    kMailReply,
    kBehindTheWall,
    kMonsterDead,
    // Guilds, religion and the board: the guild list, the officer layout, the title and relation
    // windows, the guild window after them, a name too short, the creation refused by the peer, the
    // religion page before and after a tithe, the tithe above the bound refused, the board opened and after one move.
    kGuildList,
    kOfficerLayout,
    kTitleWindow,
    kRelationWindow,
    kGuildChanged,
    kNameTooShort,
    kCreationRefused,
    kFaithBefore,
    kFaithAfter,
    kTitheRefused,
    kBoardOpened,
    kBoardAnswered,
    // The map editor: a patch painted, the editor closed without Upload, painted again with the
    // property overlay, and the view after Upload.
    kEditorPainted,
    kEditorClosed,
    kEditorOverlay,
    kEditorUploaded,
    // The village at night (at once here: the peer of this test keeps the sky as it is).
    kNight,
    // The exit window, whose quit button ends the client.
    kExitWindow,
    kShots = kExitWindow
};

// Runs the client in the installation until it ends, or for at most `limit` seconds, after which
// it is asked to stop (and the test fails on the note left in `overtime`); then stops the peer.
constexpr const char* kRunScript = R"(
client=$0; token=$1; peer=$2; limit=$3; overtime=$4
"$client" "$token" 2>"$QUORIN_CHILD_STDERR" &
child=$!
i=0
while kill -0 $child 2>/dev/null && [ $i -lt $((limit * 20)) ]; do sleep 0.05; i=$((i + 1)); done
if kill -0 $child 2>/dev/null; then
  echo "the client still ran after $limit s; asked to stop" >"$overtime"
  kill -TERM $child
fi
wait $child
status=$?
kill -TERM $peer 2>/dev/null
exit $status
)";

struct Rgb {
    int r, g, b;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// A 5-6-5 pixel as a screenshot stores it: each channel in the top bits of its byte.
Rgb FromPixel16(uint16_t p, bool halved) {
    int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    if (halved) r /= 2, g /= 2, b /= 2;
    return {r << 3, g << 2, b << 3};
}

// Equal within one step of the coarsest channel, so that a back buffer of another depth still
// passes while a halved or replaced pixel does not.
bool Near(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

class DemoLogin : public testing::Test {
protected:
    void SetUp() override {
        installation_ = folder_.Path() / "inst";
        accounts_ = folder_.Path() / "accounts.txt";
        peerLog_ = folder_.Path() / "peer.log";
    }

    // Runs a program in the test's folder with its output in `log`; the exit status.
    int Run(const std::string& command, const std::vector<std::string>& arguments, const std::string& log) {
        std::vector<std::string> shell = {"-c", command + " >\"" + (folder_.Path() / log).string() + "\" 2>&1"};
        shell.insert(shell.end(), arguments.begin(), arguments.end());
        const int process = platform::StartProgram("/bin/sh", shell, folder_.String());
        return process < 0 ? -1 : platform::WaitProgram(process);
    }

    uint16_t StartPeer() {
        const fs::path portFile = folder_.Path() / "peer.port";
        peer_ = platform::StartProgram(QUORIN_TESTSERVER_PROGRAM,
                                       {"--port", "0", "--port-file", portFile.string(), "--accounts",
                                        accounts_.string(), "--log", peerLog_.string(), "--character",
                                        "--magic-prompt-on-cast", "1", "4", "77", "--magic-spellbook", "6", "--items",
                                        "--items-trade", "97000", "--guilds", "--board", "1", "--builder", builder_,
                                        "--market", "--mail"},
                                       folder_.String());
        if (peer_ < 0) return 0;
        // Bounded: only a peer that failed to start takes this long.
        const uint32_t start = platform::MillisecondTimer();
        while (platform::MillisecondTimer() - start < 10000) {
            const std::string text = client_test::ReadFile(portFile);
            if (!text.empty() && text.back() == '\n') return static_cast<uint16_t>(std::stoi(text));
            platform::SleepFor(20, false);
        }
        return 0;
    }

    formats::RgbaImage Screenshot(int number) {
        formats::RgbaImage image;
        std::string error;
        const fs::path path = installation_ / "SShots" / ("Quorin" + std::to_string(number) + ".png");
        EXPECT_TRUE(formats::ReadPng(path.string(), &image, &error)) << path << ": " << error;
        return image;
    }

    static Rgb At(const formats::RgbaImage& image, int32_t x, int32_t y) {
        if (image.width != uint32_t(kScreenWidth) || image.height != uint32_t(kScreenHeight)) return {-100, -100, -100};
        const uint8_t* p = &image.rgba[(size_t(y) * image.width + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    TempFolder folder_;
    fs::path installation_, accounts_, peerLog_;
    std::string builder_ = "nobody";  // the account the peer treats as a builder (the demo account)
    int peer_ = -1;
};

TEST_F(DemoLogin, ThePlayedInputLogsInCreatesACharacterAndEntersTheGame) {
    ASSERT_EQ(testing_support::RunDatakitOnce(QUORIN_DATAKIT_PROGRAM, {"inst", "tree", "accounts.txt"}, folder_.Path()), 0)
        << client_test::ReadFile(folder_.Path() / "datakit.txt");
    std::string account, password;
    {
        std::istringstream lines(client_test::ReadFile(accounts_));
        std::string kind;
        while (lines >> kind && kind != "account") lines.ignore(1 << 20, '\n');
        ASSERT_TRUE(lines >> account >> password) << client_test::ReadFile(accounts_);
    }
    const fs::path input = folder_.Path() / "input.txt";
    ScopedEnvironment noWaitForNight("DEMO_NIGHT_MS", "0");
    // The party needs the village's players, whom this peer leaves out; its own test plays it.
    ScopedEnvironment noParty("DEMO_PARTY", "0");
    ASSERT_EQ(Run("exec /bin/bash \"$0\" \"$@\"",
                  {std::string(QUORIN_TEST_SOURCE_DIR) + "/scripts/demo-input.sh", account, password, kCharacter,
                   kCharacterPassword, kFirstMs, kPauseMs},
                  "input.txt"),
              0)
        << client_test::ReadFile(input);
    // The display driver keeps screenshots only in an existing SShots folder, and writes the PNG
    // copy when the game directory's quorin.ini asks for it.
    fs::create_directories(installation_ / "SShots");
    client_test::WriteFile(installation_ / "quorin.ini", "[Display]\r\nScreenShotPNG=1\r\n");

    builder_ = account;
    const uint16_t port = StartPeer();
    ASSERT_NE(port, 0) << "the peer did not start";
    ScopedEnvironment configHome("QUORIN_CONFIG_HOME", (folder_.Path() / "config").string());
    ScopedEnvironment answers("QUORIN_ANSWERS", "I Agree,No");
    ScopedEnvironment audio("ALSOFT_DRIVERS", "null");
    ScopedEnvironment script("QUORIN_INPUT_SCRIPT", input.string());
    // Under the leak checker the client keeps fontconfig's process-long cache, as the test programs
    // do; that is the library's, not a leak of the client's.
    const fs::path suppressions = folder_.Path() / "lsan.supp";
    client_test::WriteFile(suppressions, "leak:libfontconfig\n");
    ScopedEnvironment leaks("LSAN_OPTIONS", "suppressions=" + suppressions.string());

    // The script's last line closes the window; the limit only ends a client that is stuck.
    int scriptEndMs = 0;
    {
        std::istringstream lines(client_test::ReadFile(input));
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty() && std::isdigit(uint8_t(line[0]))) scriptEndMs = std::stoi(line);
    }
    const fs::path overtime = folder_.Path() / "overtime.txt";
    const std::string token =
        client_test::MakeToken(0x2A5C, static_cast<uint16_t>(port - kClientPortOffset), kLoopback);
    const client_test::ChildRun run = client_test::RunChild(
        "/bin/sh",
        {"-c", kRunScript, QUORIN_CLIENT_PROGRAM, token, std::to_string(peer_), std::to_string(scriptEndMs / 1000 + 20),
         overtime.string()},
        installation_, folder_.Path());
    platform::WaitProgram(peer_);

    EXPECT_FALSE(fs::exists(overtime)) << client_test::ReadFile(overtime);
    EXPECT_EQ(run.status, 0) << run.errors;
    // "Goodbye." alone is the way out after the game loop; leaving from the main menu would log
    // "Login canceled. Goodbye.".
    EXPECT_EQ(client_test::ReadFile(installation_ / "errors.txt"), "Debug: Goodbye.\n") << run.errors;
    EXPECT_EQ(run.errors.find("Connection to the game server has been lost."), std::string::npos) << run.errors;
    // Every effect the world plays is in the demo installation.
    EXPECT_EQ(run.errors.find("Could not open sound file."), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(installation_ / "CRASHES.TXT")) << client_test::ReadFile(installation_ / "CRASHES.TXT");

    // The peer saw the account login, the creation and the character login, in this order.
    const std::string log = client_test::ReadFile(peerLog_);
    size_t at = 0;
    for (const std::string& step :
         std::vector<std::string>{"account login: " + account, "character list",
                                  std::string("character created: ") + kCharacter, "character list",
                                  std::string("character login: ") + kCharacter}) {
        const size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "no \"" << step << "\" after the earlier steps in\n" << log;
        at = found + step.size();
    }

    // In the game: the chat line reached the peer, WHO was asked, the quest board's reply came back
    // with the quest typed into it, the character page's raise button raised Strength; "~tips"
    // switched fast tooltips on in the game directory's quorin.ini, and the unknown "~dance" sent
    // nothing; Fire Bolt was cast at the practice monster, the prompt after it answered, and the
    // forge made three attempts at the dagger.
    for (const std::string& step : {std::string("hello village"), std::string("who: "), std::string("quest board reply"),
                                    std::string("Find the lost lamb"), std::string("raise Strength to 13, stats sent"),
                                    std::string("cast fire bolt at monster 20, words said"),
                                    std::string("request 77, as asked"), std::string("make recipe 1, failed, 7 iron left")})
        EXPECT_NE(log.find(step, at), std::string::npos) << "no \"" << step << "\" in the game part of\n" << log;
    // The market and the post: a purchase with its total, a sale, the knight's letter read and answered.
    for (const std::string step : {"market: purchase of 5 from listing 301 (Health Potion by Mira, 1.50 gp each), total 5 gold",
                                   "market: sale of slot 4 (Kite Shield) at 35.00 gp", "mail: message 301 from Brannoc sent",
                                   "mail to Brannoc subject \"Re: Supplies for the road\" text \"thanks\""})
        EXPECT_NE(log.find(step, at), std::string::npos) << "no \"" << step << "\" in the game part of\n" << log;
    // Guilds, religion and the board, in the order played.
    for (const std::string step :
         {"guild list request: 4 guilds sent", "join Ashen Ravens: the officer Brann", "title Count (row 2",
          "relation window sent", "peace with  Wolves ", "creation of \"abc\": already in a guild",
          "religion: tithe 120, faith 2",
          "religion: tithe 7000000, refused: only", "board: asked for in chat", "board: move report (2,5)->(3,4): answered",
          "the peer moves (1,2)->(0,3)", "board: window 300 closed"}) {
        const size_t found = log.find(step, at);
        EXPECT_NE(found, std::string::npos) << "no \"" << step << "\" after the earlier steps in\n" << log;
        if (found != std::string::npos) at = found;
    }
    // The map editor: one sector uploaded, its packets in order and its header equal to the payload's
    // (this test's peer serves no map, so it takes the upload that far and refuses to apply it).
    for (const std::string step : {"upload 1/5: attribute block of map 3", "upload 2/5: sector payload of map 3", "upload 3/5: end",
                                   "upload 4/5: PING!", "upload refused: the peer serves no map 3"}) {
        const size_t found = log.find(step, at);
        EXPECT_NE(found, std::string::npos) << "no \"" << step << "\" after the earlier steps in\n" << log;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(log.find("creation of \"ab\""), std::string::npos) << "a two-letter name is never sent";
    EXPECT_EQ(log.find("tithe 7000001"), std::string::npos) << "a tithe above the bound is never sent";
    EXPECT_EQ(log.find("dance"), std::string::npos) << log;
    const std::string ini = client_test::ReadFile(installation_ / "quorin.ini");
    EXPECT_NE(ini.find("FastTips=1"), std::string::npos) << ini;

    // Every screenshot was written as a PNG copy of the whole screen.
    for (int number = 1; number <= kShots; ++number) {
        const formats::RgbaImage shot = Screenshot(number);
        EXPECT_EQ(shot.width, uint32_t(kScreenWidth)) << number;
        EXPECT_EQ(shot.height, uint32_t(kScreenHeight)) << number;
    }
    EXPECT_FALSE(fs::exists(installation_ / "SShots" / ("Quorin" + std::to_string(kShots + 1) + ".png")));

    // The menu background wherever no window stands, and the panel (which halves what lies behind
    // it) inside the window that was open: the account login window, then the character selection.
    art::PixelImage background;
    std::string error;
    ASSERT_TRUE(art::ReadPc1File((installation_ / "ARTDIR" / "0" / (std::to_string(kMenuBackgroundPicture) + ".PC1")).string(),
                                 &background, &error))
        << error;
    ASSERT_EQ(background.width, uint32_t(kScreenWidth));
    auto expected = [&](int32_t x, int32_t y, bool halved) {
        return FromPixel16(background.pixels[size_t(y) * background.width + size_t(x)], halved);
    };
    const ui::Region login = login::kAccountLoginRectangle, selection = login::kCharacterSelectionRectangle;
    // Points of each window that none of its controls covers (its right margin beside the fields and
    // buttons, its bottom margin, the left margin beside its labels), and points of the sky outside
    // both windows. Each says what it shows in each of the two screenshots.
    enum Seen { kPlain, kPanel, kControl };
    const struct {
        int32_t x, y;
        Seen inMenu, inSelection;
    } points[] = {
        {login.left + 196, login.top + 50, kPanel, kPanel},
        {login.left + 5, login.top + 111, kPanel, kPanel},
        {login.left + 100, login.top + 111, kPanel, kControl},  // the selection's password field
        {selection.left + 196, selection.top + 28, kPlain, kPanel},
        {selection.left + 5, selection.top + 28, kPlain, kPanel},
        {100, 200, kPlain, kPlain},
        {600, 300, kPlain, kPlain},
        {login.right + 10, login.top + 50, kPlain, kPlain},
    };
    const formats::RgbaImage menu = Screenshot(kMenu), choosing = Screenshot(kEmptySelection), game = Screenshot(kInGame);
    for (const auto& point : points) {
        SCOPED_TRACE(testing::Message() << "at " << point.x << "," << point.y);
        const Rgb plain = expected(point.x, point.y, false);
        ASSERT_GE(std::max({plain.r, plain.g, plain.b}), 48) << "too dark to tell a halved pixel: " << plain;
        const Rgb inMenu = At(menu, point.x, point.y), inSelection = At(choosing, point.x, point.y);
        EXPECT_TRUE(Near(inMenu, expected(point.x, point.y, point.inMenu == kPanel))) << inMenu << " vs " << plain;
        if (point.inSelection != kControl) {
            EXPECT_TRUE(Near(inSelection, expected(point.x, point.y, point.inSelection == kPanel)))
                << inSelection << " vs " << plain;
        }
        // In the game the menu background is gone.
        EXPECT_FALSE(Near(At(game, point.x, point.y), plain)) << At(game, point.x, point.y);
    }
}

}  // namespace
