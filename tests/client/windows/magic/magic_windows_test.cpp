// The magic windows and skill windows with recording drivers in a temporary game directory: the
// extension files' styles and the keys read back into them, the crafting window's colours, hidden
// recipes, refusals and repeats, the copy modes, maindata.rdb and the skills list's order, the
// NoMagic refusals and the toggles, the pages' icons and inspector.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/client_state.h"
#include "data/game_data.h"
#include "temp_folder.h"
#include "ui/dialog_layer.h"
#include "ui_fixture.h"
#include "windows/magic/magic_pages.h"
#include "windows/magic/magic_state.h"
#include "windows/magic/magic_windows.h"
#include "windows/magic/skill_windows.h"
#include "windows/magic/upward_slots.h"

namespace {

using Bytes = std::vector<uint8_t>;
using interface_test::SentPackets;
namespace data = client::data;
namespace fs = std::filesystem;

// Skill numbers count from one in the order SetUp loads the names, so Blacksmithing is the fifth
// entry and Mining the third; the tests index page arrays with the number minus one.
constexpr int32_t kBlacksmithing = 5, kMining = 3;

// A function-local static, so the capture-free status-line lambda installed in SetUp can reach it;
// it holds every line the windows report, in order, and each test starts with it emptied.
std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}
// The last value passed to setCurrentAction; SetUp sets it back to zero so a test sees only its
// own activations.
int32_t action = 0;

// Reads the whole file byte for byte; a file that cannot be opened yields an empty string, which
// the find checks then treat as not holding the note.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
// Binary mode keeps the \r\n line ends exactly as the fixtures spell them; an existing file is
// replaced.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Builds the frame the tests expect to be sent: 0x80 ORed with the payload length, the channel,
// then the payload, so Packet(16, {5, 1}) is {0x82, 16, 5, 1}. The length only fits the low seven
// bits for payloads under 128 bytes.
Bytes Packet(uint8_t channel, Bytes payload) {
    Bytes out = {static_cast<uint8_t>(0x80 | payload.size()), channel};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A drag source standing for an inventory slot.
class InventoryItem : public ui::DragSource {
public:
    explicit InventoryItem(int32_t slot) : slot(slot) {}
    // Every slot offers the same 32 by 32 picture; only the id below tells slots apart.
    bool GetDragPicture(int32_t& w, int32_t& h, int32_t& bank, int32_t& picture) override {
        w = h = 32;
        bank = 5;
        picture = 1;
        return true;
    }
    // The id is the inventory base plus the slot; the copy-mode book slot accepts slot 4 and
    // refuses slot 40 by this id.
    int32_t GetDragId() override { return ui::kInventoryDragIdBase + slot; }
    int32_t slot;
};

// Every test runs against the globals client::g_client, data::g_gameData and the magic state, so
// SetUp and TearDown both rebuild them.
class MagicWindows : public interface_test::InterfaceTest {
protected:
    // The program directory points at the temporary folder before any extension, ini or rdb file
    // is touched, and the state is reset and dialogs closed before the tables load, so nothing
    // left from an earlier test sees the new data.
    void SetUp() override {
        InterfaceTest::SetUp();
        client::g_client.programDirectory = folder_.String();
        client::g_client.player = client::PlayerSettings();
        magic::ResetMagicState();
        ui::CloseAllDialogs();
        Lines().clear();
        action = 0;
        const char* skills[] = {"Swordsmanship", "Archery", "Mining", "Fishing", "Blacksmithing", "Healing"};
        data::g_gameData.skills.clear();
        for (const char* name : skills) {
            data::Skill skill;
            skill.name = name;
            data::g_gameData.skills.push_back(skill);
        }
        data::g_gameData.spells.clear();
        const char* spells[][2] = {{"Fire Bolt", "Por Flam"}, {"Heal", "In Mani"}, {"Light", "In Lor"}};
        for (const auto& s : spells) {
            data::Spell spell;
            spell.name = s[0];
            spell.words = s[1];
            // Icons are numbered from one in load order, so Heal's icon is 2, which the spell page
            // test checks once Heal is learned.
            spell.icon = static_cast<uint16_t>(data::g_gameData.spells.size() + 1);
            spell.school = 3;
            spell.baseMana = 8;
            spell.manaPerLevel = 2;
            data::g_gameData.spells.push_back(spell);
        }
        // The tests read these bytes as Fire Bolt and Light known at the levels they check and
        // Heal unknown.
        const uint8_t spellLevels[] = {1, 3, 3, 1};
        magic::ReadSpellLevels(spellLevels, sizeof spellLevels);
        // Four triples of skill number, whole level and hundredths: Blacksmithing 25.40, Mining
        // 7.00, Swordsmanship 1.00, Archery 12.05, which sum to the 45.45 the skill page shows;
        // Fishing and Healing get no level.
        const uint8_t skillLevels[] = {kBlacksmithing, 25, 40, kMining, 7, 0, 1, 1, 0, 2, 12, 5};
        magic::ReadSkillLevels(skillLevels, sizeof skillLevels);
        magic::MagicSlots& slots = magic::MagicSlotsFor();
        // The slots are replaced whole before the two callbacks are set, so no callback installed
        // by an earlier test survives.
        slots = magic::MagicSlots();
        slots.statusLine = [](const std::string& text) { Lines().push_back(text); };
        slots.setCurrentAction = [](int32_t value) { action = value; };
        MakeDesktop();
    }
    // Undoes SetUp, closing dialogs before the magic state and data they use are cleared, and
    // leaves the globals empty for the next test in the binary.
    void TearDown() override {
        ui::CloseAllDialogs();
        magic::ResetMagicState();
        magic::MagicSlotsFor() = magic::MagicSlots();
        data::g_gameData.spells.clear();
        data::g_gameData.skills.clear();
        client::g_client.programDirectory.clear();
        client::g_client.player = client::PlayerSettings();
        InterfaceTest::TearDown();
    }

    // A crafting file: [Opts] as given, then one [Inf%d] per recipe body.
    void WriteCrafting(const std::string& options, const std::vector<std::string>& recipes) {
        // Style 51 opens a crafting window (the first test shows 50 opening the copy dialog and 7
        // refused); sections count from Inf0, and every file goes to smithing.ext in the temporary
        // folder.
        std::string text = "[Class]\r\nstyle=51\r\n[Opts]\r\n" + options;
        for (size_t i = 0; i < recipes.size(); ++i) text += "[Inf" + std::to_string(i) + "]\r\n" + recipes[i];
        WriteText(folder_.Path() / "smithing.ext", text);
    }

    // The temporary folder the client's program directory points at for each test.
    testing_support::TempFolder folder_;
};

TEST_F(MagicWindows, AnExtensionOfAnotherStyleOrNoFileLeavesTheNoteAndOpensNothing) {
    WriteText(folder_.Path() / "odd.ext", "[Class]\r\nstyle=7\r\n");
    for (const char* name : {"odd", "absent"}) {
        // quorin.ini is deleted on each pass, so the note found afterwards must have been written
        // by this very call.
        fs::remove(folder_.Path() / "quorin.ini");
        EXPECT_FALSE(magic::OpenSkillWindowExtension(name)) << name;
        EXPECT_NE(ReadText(folder_.Path() / "quorin.ini").find("LastValue=ShowSkillWindowExt[Class[style]] invalid!"),
                  std::string::npos)
            << name;
        EXPECT_EQ(magic::CurrentCraftingWindow(), nullptr);
        EXPECT_EQ(magic::CurrentCopyDialog(), nullptr);
    }
    EXPECT_FALSE(fs::exists(folder_.Path() / "absent.ext")) << "a missing extension file is not made";
    WriteText(folder_.Path() / "scribing.ext", "[Class]\r\nstyle=50\r\n");
    EXPECT_TRUE(magic::OpenSkillWindowExtension("scribing"));
    EXPECT_NE(magic::CurrentCopyDialog(), nullptr);
}

TEST_F(MagicWindows, CraftingKeysAreCheckedAndTheirDefaultsWrittenBack) {
    // Four recipes are declared but only three sections follow; pic_tile is negative, the width
    // above the screen and the height below the least allowed, to show each key's correction.
    WriteCrafting("count=4\r\npic_grp=9\r\npic_tile=-245\r\nwidth=900\r\nheight=-5\r\n",
                  {"name=Dagger\r\nskill0=5\r\nskill0val=20\r\nchar1=5\r\nchar2=1\r\n",
                   "name=Bad\r\nchar1=256\r\nchar2=1\r\n", "name=Worse\r\nchar1=5\r\nchar2=-1\r\n"});
    const magic::CraftingPlan plan = magic::ReadCraftingPlan("smithing.ext");
    // A negative pic_tile switches copy mode on and its magnitude becomes the picture, 245 here.
    EXPECT_TRUE(plan.copyMode);
    EXPECT_EQ(plan.picture, 245);
    EXPECT_EQ(plan.width, 640) << "kept inside the screen";
    EXPECT_EQ(plan.height, magic::kSmallestCraftingHeight);
    // Bad's char1 of 256 and Worse's char2 of -1 do not fit a byte, so of the four declared only
    // Dagger and the section-less fourth remain.
    ASSERT_EQ(plan.recipes.size(), 2u) << "the two with bytes beyond 0-255 left out";
    EXPECT_EQ(plan.recipes[0].name, "Dagger");
    EXPECT_EQ(plan.recipes[1].name, magic::kDefaultRecipeName) << "the fourth has no section";
    const std::string file = ReadText(folder_.Path() / "smithing.ext");
    EXPECT_NE(file.find("skill2val=0"), std::string::npos) << "a key read as its default is written back:\n" << file;
    EXPECT_EQ(file.find("name=unknown"), std::string::npos) << "texts are not written back";
    // RecipeCount clamps into 0 to 256: -4 gives 0 and 300 gives 256.
    for (const auto& [count, recipes] : std::vector<std::pair<int32_t, int32_t>>{{-4, 0}, {0, 0}, {256, 256}, {300, 256}})
        EXPECT_EQ(magic::RecipeCount(count), recipes) << count;
}

// One expectation per recipe: a label, the section body, whether the list shows it, and its colour
// and text when shown.
struct CraftRow {
    const char* what;
    const char* body;
    bool shown;
    uint32_t colour;
    const char* text;
};

// Shortfalls are summed over the required skills and any surplus is ignored: Plate is 15 short and
// hidden, Helm exactly 10 short and shown, Drill's Blacksmithing surplus cannot save its 12 Mining
// shortfall, and Pick's text lists only the skill it falls short in.
TEST_F(MagicWindows, CraftingSumsOnlyShortfallsForColourHidingAndMaking) {
    // Blacksmithing 25, Mining 7.
    const CraftRow rows[] = {
        {"met", "name=Dagger\r\nskill0=5\r\nskill0val=20\r\n", true, magic::kMetColour, "Dagger"},
        {"short by 5", "name=Sword\r\nskill0=5\r\nskill0val=30\r\n", true, magic::kShortColour, "Sword\n   30 Blacksmithing"},
        {"short by 15", "name=Plate\r\nskill0=5\r\nskill0val=40\r\n", false, 0, ""},
        {"surplus does not make up a shortfall", "name=Pick\r\nskill0=5\r\nskill0val=20\r\nskill1=3\r\nskill1val=10\r\n",
         true, magic::kShortColour, "Pick\n   10 Mining"},
        {"nor hide one beyond 10", "name=Drill\r\nskill0=5\r\nskill0val=10\r\nskill1=3\r\nskill1val=19\r\n", false, 0, ""},
        {"short by exactly 10", "name=Helm\r\nskill0=5\r\nskill0val=35\r\n", true, magic::kShortColour, "Helm\n   35 Blacksmithing"},
    };
    std::vector<std::string> bodies;
    // Each body gets char1=5 and char2 equal to its index plus one, taken from the vector's size
    // before the push, so a made recipe i sends the bytes {5, i + 1}.
    for (const CraftRow& row : rows) bodies.push_back(std::string(row.body) + "char1=5\r\nchar2=" + std::to_string(bodies.size() + 1) + "\r\n");
    WriteCrafting("count=6\r\nwidth=300\r\nheight=200\r\n", bodies);
    ASSERT_TRUE(magic::OpenSkillWindowExtension("smithing"));
    magic::CraftingWindow* window = magic::CurrentCraftingWindow();
    ASSERT_NE(window, nullptr);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const CraftRow& row = rows[i];
        // Hidden recipes take no list line, so the recipe's line is searched for in lineRecipes,
        // which maps lines to recipe indices; reaching the end means the recipe is not shown.
        size_t line = 0;
        while (line < window->lineRecipes.size() && window->lineRecipes[line] != static_cast<int32_t>(i)) ++line;
        ASSERT_EQ(line < window->lineRecipes.size(), row.shown) << row.what;
        if (!row.shown) continue;
        EXPECT_EQ(window->list->Entry(static_cast<int32_t>(line)).text, row.text) << row.what;
        EXPECT_EQ(window->list->Entry(static_cast<int32_t>(line)).word & ui::kEntryColourMask, row.colour) << row.what;
        // Making: a short recipe is refused and nothing leaves; a met one sends its two bytes.
        SentPackets().clear();
        Lines().clear();
        // Select takes the recipe index, not the list line, so hidden recipes can still be tried
        // and refused.
        window->Select(static_cast<int32_t>(i));
        window->SetCount(1);
        window->Make();
        if (row.colour == magic::kMetColour) {
            EXPECT_EQ(SentPackets(), std::vector<Bytes>{Packet(16, {5, static_cast<uint8_t>(i + 1)})}) << row.what;
            // The count of one is spent by the attempt, leaving 0.
            EXPECT_EQ(window->Count(), 0);
        } else {
            EXPECT_TRUE(SentPackets().empty()) << row.what;
            // A short recipe, shown or hidden, puts out exactly one line and no packet.
            EXPECT_EQ(Lines(), std::vector<std::string>{magic::kMissingSkillsLine}) << row.what;
        }
    }
}

TEST_F(MagicWindows, ACountOfThreeMakesOneAttemptNowAndOneAfterEachOfTheNextTwoResultLines) {
    WriteCrafting("count=1\r\nwidth=300\r\nheight=200\r\n", {"name=Dagger\r\nskill0=5\r\nskill0val=20\r\nchar1=5\r\nchar2=1\r\n"});
    ASSERT_TRUE(magic::OpenSkillWindowExtension("smithing"));
    magic::CraftingWindow* window = magic::CurrentCraftingWindow();
    window->Select(0);
    window->count->SetText("31415");
    // The count box holds three digits at most, so "31415" reads as 314.
    EXPECT_EQ(window->Count(), 314) << "three digits at most";
    window->SetCount(3);
    // Make sends the first attempt at once and lowers the count to 2; each SkillAttemptEnded then
    // sends the next while the count lasts.
    window->Make();
    EXPECT_EQ(SentPackets().size(), 1u);
    EXPECT_EQ(window->Count(), 2);
    magic::SkillAttemptEnded();
    magic::SkillAttemptEnded();
    EXPECT_EQ(SentPackets().size(), 3u);
    EXPECT_EQ(window->Count(), 0);
    magic::SkillAttemptEnded();
    EXPECT_EQ(SentPackets().size(), 3u) << "the count is spent";
}

TEST_F(MagicWindows, CopyModesNeedABookFromTheInventory) {
    // A negative pic_tile and no recipes give a copy-mode window with a book slot and nothing else
    // to make.
    WriteCrafting("count=0\r\npic_tile=-5\r\nwidth=300\r\nheight=200\r\n", {});
    ASSERT_TRUE(magic::OpenSkillWindowExtension("smithing"));
    magic::CraftingWindow* window = magic::CurrentCraftingWindow();
    ASSERT_NE(window->book, nullptr);
    // With the book slot empty, Make sends nothing and reports kNoBookLine.
    window->Make();
    EXPECT_TRUE(SentPackets().empty());
    EXPECT_EQ(Lines(), std::vector<std::string>{magic::kNoBookLine});
    InventoryItem book(4), stranger(40);
    EXPECT_FALSE(window->book->Accepts(&stranger));
    ASSERT_TRUE(window->book->Accepts(&book));
    // With slot 4 held, Make sends kCopyRequest and the slot number instead of a recipe's two
    // bytes.
    window->book->Hold(&book);
    window->Make();
    EXPECT_EQ(SentPackets(), std::vector<Bytes>{Packet(16, {magic::kCopyRequest, 4})});
    // Emptied so the held item does not outlive this part of the test.
    window->book->Hold(nullptr);

    // The copy dialog asks the inventory what lies in the slot dropped on it.
    data::g_gameData.items.clear();
    data::ItemType sword, spellbook;
    sword.typeCode = 1;
    spellbook.typeCode = data::item_code::kSpellbook;
    spellbook.inventoryPicture = 17;
    data::g_gameData.items = {sword, spellbook};
    // Item types are one-based indexes into the two items: slot 2 holds the spellbook, slot 3 the
    // sword, and any other slot answers 0, an empty slot.
    magic::MagicSlotsFor().inventoryItemType = [](int32_t slot) { return slot == 2 ? 2 : slot == 3 ? 1 : 0; };
    WriteText(folder_.Path() / "scribing.ext", "[Class]\r\nstyle=50\r\n");
    ASSERT_TRUE(magic::OpenSkillWindowExtension("scribing"));
    ui::Dialog* dialog = magic::CurrentCopyDialog();
    ASSERT_NE(dialog, nullptr);
    // A press then a release over the copy button; the release at (0, 0) ends the click without
    // landing on another control.
    const auto copy = [] { ui::DialogMouse(magic::kCopyX + 20, magic::kCopyY + magic::kCopyButtonY + 5, true, false); ui::DialogMouse(0, 0, false, false); };
    Lines().clear();
    SentPackets().clear();
    copy();
    EXPECT_EQ(Lines(), std::vector<std::string>{magic::kSelectBookLine});
    const int32_t slotX = magic::kCopyX + magic::kCopySlotX + 10, slotY = magic::kCopyY + magic::kCopySlotY + 10;
    const struct {
        int32_t slot;
        const char* line;
    } drops[] = {{3, magic::kOnlySpellbooksLine}, {0, magic::kDropFromInventoryLine}, {2, magic::kMayCopyLine}};
    for (const auto& drop : drops) {
        Lines().clear();
        ui::DropOnDialogs(slotX, slotY, drop.slot);
        EXPECT_EQ(Lines(), std::vector<std::string>{drop.line}) << drop.slot;
    }
    EXPECT_EQ(magic::CopyDialogSlot(), 2);
    copy();
    EXPECT_EQ(SentPackets(), std::vector<Bytes>{Packet(16, {magic::kCopyRequest, 2})});
    data::g_gameData.items.clear();
}

TEST_F(MagicWindows, MaindataIsASubstringSearchAndTheListOpensOnlyWithASize) {
    const std::string rdb = "junk skill(picture:width)=120x skill(picture:height)=80\r\nskill(list:m_red)=255\r\nskill(list:s_blue)=7";
    // RdbValue finds the key as a substring and reads the digits after '=' up to a non-digit, so
    // "120x" gives 120; an absent key gives 0.
    EXPECT_EQ(magic::RdbValue(rdb, "skill", "picture", "width"), 120);
    EXPECT_EQ(magic::RdbValue(rdb, "skill", "picture", "x"), 0);
    const magic::SkillsListLayout layout = magic::ReadSkillsListLayout(rdb);
    // The m_ key feeds the text colour and the s_ key the selection colour, each channel placed by
    // its name: m_red 255 becomes 0xFF0000 and s_blue 7 becomes 0x000007.
    EXPECT_EQ(layout.textColour, 0xFF0000u);
    EXPECT_EQ(layout.selectionColour, 0x000007u);
    // Without the file (or a size) nothing opens, and a line says why.
    EXPECT_EQ(magic::OpenSkillsList(), nullptr);
    EXPECT_EQ(Lines(), std::vector<std::string>{magic::kNoSkillsListSize});
    WriteText(folder_.Path() / "maindata.rdb", rdb);
    ui::Dialog* list = magic::OpenSkillsList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->width, 120);
    // Opening is a toggle: the second call queues the open list for closing and returns null; the
    // list is only gone after CloseQueuedDialogs.
    EXPECT_EQ(magic::OpenSkillsList(), nullptr) << "the second press closes it";
    ui::CloseQueuedDialogs();
    EXPECT_EQ(magic::CurrentSkillsList(), nullptr);
}

TEST_F(MagicWindows, TheSkillsListIsOrderedByTheActiveSkillLayerHighestFirst) {
    // The function gives each skill's layer: Healing 9 and Mining 5 lead, the four at layer 0 keep
    // their loaded order, and Archery at -1 comes last.
    const auto lines = magic::SkillsListLines([](const std::string& name) {
        return name == "Mining" ? 5 : name == "Healing" ? 9 : name == "Archery" ? -1 : 0;
    });
    std::vector<std::string> texts;
    for (const auto& line : lines) texts.push_back(line.text);
    // Levels: Swordsmanship 1.00 (shown without), Archery 12.05, Mining 7.00, Blacksmithing 25.40.
    EXPECT_EQ(texts, (std::vector<std::string>{"Healing\t ", "Mining\t7.00", "Swordsmanship\t ", "Fishing\t ",
                                               "Blacksmithing\t25.40", "Archery\t12.05"}));
    // The list opens only with its sizes present in maindata.rdb, so all four are written.
    WriteText(folder_.Path() / "maindata.rdb", "skill(picture:width)=200 skill(picture:height)=200 skill(list:width)=180 skill(list:height)=180");
    ui::Dialog* dialog = magic::OpenSkillsList();
    ASSERT_NE(dialog, nullptr);
    // A click on a line makes that skill the current action.
    ui::DialogMouse(dialog->x + 5, dialog->y + 1, true, false);
    ui::DialogMouse(0, 0, false, false);
    EXPECT_EQ(action, magic::kFirstSkillAction + 1);
}

TEST_F(MagicWindows, NoMagicRefusesBothSpellWindowsWithTheirTextsAndEachPressToggles) {
    // Each refused window reports its own line, in call order.
    client::g_client.player.noMagic = 1;
    EXPECT_EQ(magic::OpenSpellGrid(), nullptr);
    EXPECT_EQ(magic::OpenMagicBook(), nullptr);
    EXPECT_EQ(Lines(), (std::vector<std::string>{magic::kSpellGridRefusal, magic::kMagicBookRefusal}));
    client::g_client.player.noMagic = 2;  // only 1 switches magic off
    ui::Dialog* grid = magic::OpenSpellGrid();
    ASSERT_NE(grid, nullptr);
    // The grid is one cell per loaded spell wide and one row high, though only known spells get
    // buttons.
    EXPECT_EQ(grid->width, 3 * magic::kGridCell);
    EXPECT_EQ(grid->height, magic::kGridCell);
    // The known spells only: Fire Bolt and Light.
    std::vector<int64_t> buttons;
    for (const auto& control : grid->Controls())
        if (dynamic_cast<ui::DialogPictureButton*>(control.get()) != nullptr) buttons.push_back(control->user);
    EXPECT_EQ(buttons, (std::vector<int64_t>{1, 3}));
    ui::Dialog* book = magic::OpenMagicBook();
    ASSERT_NE(book, nullptr);
    // School 3 is shown as Elemental Magic; the level and mana come from the levels read in SetUp.
    EXPECT_EQ(magic::BookHoverText(1), "Fire Bolt\nElemental Magic\n\nWords: Por Flam\nLevel: 3\nMana: 12");
    // Both windows toggle like the skills list: a second call returns null, and the windows are
    // gone after CloseQueuedDialogs.
    EXPECT_EQ(magic::OpenSpellGrid(), nullptr);
    EXPECT_EQ(magic::OpenMagicBook(), nullptr);
    ui::CloseQueuedDialogs();
    EXPECT_EQ(magic::CurrentSpellGrid(), nullptr);
    EXPECT_EQ(magic::CurrentMagicBook(), nullptr);
}

TEST_F(MagicWindows, TheSpellPageShowsKnownSpellsAndTheInspectorTheActivatedOne) {
    // One icon is built per loaded spell, known or not; unknown ones are hidden and take no room,
    // so Light sits 3 pixels after Fire Bolt.
    magic::SpellPage* page = new magic::SpellPage(ui::GetDesktop(), ui::Region(96, 565, 370, 480));
    ASSERT_EQ(page->icons.size(), 3u);
    EXPECT_TRUE(page->icons[0]->visible);
    EXPECT_FALSE(page->icons[1]->visible) << "Heal is not known";
    EXPECT_TRUE(page->icons[2]->visible);
    EXPECT_EQ(page->icons[2]->left, page->icons[0]->right + 3) << "the known ones side by side";
    int32_t w = 0, h = 0, bank = 0, picture = 0;
    EXPECT_FALSE(page->icons[1]->GetDragPicture(w, h, bank, picture)) << "an unknown spell does not drag";
    EXPECT_EQ(page->description->Entry(0).text, magic::kSpellHint);
    page->icons[0]->Activate();
    // A spell's action is its one-based spell number, 1 for Fire Bolt; skills are offset by
    // kFirstSkillAction instead.
    EXPECT_EQ(action, 1);
    EXPECT_EQ(page->name->text, "Fire Bolt");
    EXPECT_EQ(page->words->text, "Por Flam");
    EXPECT_EQ(page->level->text, "3");
    EXPECT_EQ(page->mana->text, "12");
    // New levels lay the strip out again: Heal learned, Light forgotten. The icons stay the same
    // objects, so a quick-bar slot holding one keeps it.
    ui::IconSlot* slot = new ui::IconSlot(ui::GetDesktop(), ui::Region(0, 32, 0, 32));
    slot->Hold(page->icons[0]);
    magic::SpellIcon* fireBolt = page->icons[0];
    const uint8_t levels[] = {1, 3, 2, 1};
    // These levels make Heal known and Light unknown; LayOut must be called again for the page to
    // follow them.
    magic::ReadSpellLevels(levels, sizeof levels);
    page->LayOut();
    EXPECT_EQ(page->icons[0], fireBolt);
    EXPECT_EQ(slot->Held(), fireBolt);
    EXPECT_TRUE(page->icons[1]->visible);
    EXPECT_FALSE(page->icons[2]->visible);
    // A forgotten spell's drag id finds no icon, so a drag of Light now resolves to nothing.
    EXPECT_EQ(magic::IconForDragId(magic::kSpellDragIdBase + 3), nullptr);
    EXPECT_TRUE(page->icons[1]->GetDragPicture(w, h, bank, picture));
    EXPECT_EQ(bank, magic::kSpellIconBank);
    EXPECT_EQ(picture, 2);

    magic::SkillPage* skills = new magic::SkillPage(ui::GetDesktop(), ui::Region(96, 565, 370, 480));
    EXPECT_EQ(skills->levels[kBlacksmithing - 1]->text, "25.40");
    // 25.40 + 7.00 + 1.00 + 12.05 = 45.45.
    EXPECT_EQ(skills->sum->text, "45.45");
    skills->icons[kBlacksmithing - 1]->Activate();
    // The skill's action is kFirstSkillAction plus its one-based number, 5 for Blacksmithing.
    EXPECT_EQ(action, magic::kFirstSkillAction + kBlacksmithing);
    EXPECT_EQ(skills->level->text, "25.40");
    EXPECT_EQ(skills->description->Entry(0).text, "Blacksmithing");
    EXPECT_FALSE(skills->rank->text.empty());
}

}  // namespace

namespace {

TEST_F(MagicWindows, TheTargetPromptIsDrawnAtTheTopLeftWhileItIsActive) {
    // The own id is 7; the table's prompts are read as the own player's, and the last one, read as
    // another player's, clears the note.
    magic::MagicSlotsFor().ownPlayerId = [] { return 7; };
    magic::PromptNote* note = magic::OpenPromptNote(ui::GetDesktop());
    ASSERT_NE(note, nullptr);
    ui::LayoutAll();
    // Clears the recorded calls, draws everything and keeps only the text blits, so each check
    // sees one frame's text.
    const auto drawn = [] {
        interface_test::Calls().clear();
        ui::DrawAll();
        return interface_test::CallsOf("TextBlitter");
    };
    // Before any prompt is read, the note draws nothing.
    EXPECT_TRUE(drawn().empty());
    const struct {
        uint8_t flags;
        const char* text;
    } rows[] = {{0x00, magic::kPromptLocationText}, {0x04, magic::kPromptEntityText}, {0x01 | 0x08, magic::kPromptEntityText}};
    for (const auto& row : rows) {
        const uint8_t prompt[] = {0, 1, 0, row.flags, 7};
        ASSERT_TRUE(magic::ReadTargetPrompt(prompt, sizeof prompt));
        const auto text = drawn();
        ASSERT_EQ(text.size(), 1u) << int(row.flags);
        EXPECT_EQ(text[0].text, row.text);
        EXPECT_EQ(text[0].values[0], 5);
        EXPECT_EQ(text[0].values[1], 205);
        EXPECT_EQ(text[0].values[2], 5);
        EXPECT_EQ(text[0].values[6], int64_t(magic::kPromptColour));
    }
    // Another player's prompt ends ours: nothing drawn.
    const uint8_t theirs[] = {0, 2, 0, 0x01, 9};
    magic::ReadTargetPrompt(theirs, sizeof theirs);
    EXPECT_TRUE(drawn().empty());
}

}  // namespace
