// The editor's window on a desktop with recording display entries: its children where translators
// expect them, and what Load, Save, Clipboard and the message number do to the file, through clicks
// and keys routed by the window system.
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/message_files.h"
#include "ui_fixture.h"
#include "windows/language_editor/editor_window.h"
#include "platform/clipboard.h"
#include "temp_folder.h"

namespace {

using language_editor::EditorWindow;
using language_editor::Place;

// Reads the whole file as raw bytes; the size checks below compare against this vector's length.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads one little-endian 16-bit unit, low byte first: the bytes 0x78 0x00 give u'x'. There is no
// bounds check, so the offset plus one must lie inside the vector.
uint16_t Unit(const std::vector<uint8_t>& bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}
uint32_t Value(const std::vector<uint8_t>& bytes, size_t offset) {
    return uint32_t{bytes[offset]} | (uint32_t{bytes[offset + 1]} << 8) | (uint32_t{bytes[offset + 2]} << 16) |
           (uint32_t{bytes[offset + 3]} << 24);
}

// Each test runs in a fresh temporary folder that is made current, so a bare ID such as "french"
// is stored as "french.LAN" inside it. current_ is declared after folder_, so it is built once the
// folder exists and undone before the folder goes.
class EditorWindowTest : public interface_test::InterfaceTest {
protected:
    // The editor is activated so that typed keys reach it. It is laid out before any test clicks,
    // because clicks are found by the children's rectangles.
    void SetUp() override {
        InterfaceTest::SetUp();
        ui::Window* desktop = MakeDesktop();
        editor_ = new EditorWindow(desktop);
        ui::Activate(editor_);
        ui::LayoutAll();
    }

    // Clicks the centre of the place by integer division: x 10 and width 81 give x 50. The
    // following layout makes the click's effects visible to the checks.
    static void ClickOn(const Place& place) {
        Click(place.x + place.width / 2, place.y + place.height / 2);
        ui::LayoutAll();
    }

    // Clicks the field and types into it through the window system's keyboard path.
    static void TypeInto(const Place& place, const std::string& text) {
        ClickOn(place);
        Type(text);
    }

    // Sets the ID directly rather than by typing, then loads it through the Load button.
    void UseFile(const std::string& id) {
        editor_->fileField->SetText(id);
        ClickOn(language_editor::kLoadPlace);
    }

    std::filesystem::path Path(const std::string& name) const { return folder_.Path() / name; }

    testing_support::TempFolder folder_;
    testing_support::ScopedCurrentFolder current_{folder_.Path()};
    EditorWindow* editor_ = nullptr;
};

TEST_F(EditorWindowTest, HoldsItsChildrenAtTheirPlacesWithTheirTexts) {
    struct Child {
        ui::Window* window;
        Place place;
    };
    const std::vector<Child> children = {
        {editor_->fileCaption, language_editor::kFileCaptionPlace},
        {editor_->fileField, language_editor::kFileFieldPlace},
        {editor_->loadButton, language_editor::kLoadPlace},
        {editor_->numberBar, language_editor::kNumberPlace},
        {editor_->messageCaption, language_editor::kMessageCaptionPlace},
        {editor_->messageField, language_editor::kMessageFieldPlace},
        {editor_->saveButton, language_editor::kSavePlace},
        {editor_->clipboardButton, language_editor::kClipboardPlace},
        {editor_->exitButton, language_editor::kExitPlace},
    };
    // The editor covers the whole 640 by 480 desktop.
    EXPECT_EQ(editor_->Rectangle(), ui::Region(0, 640, 0, 480));
    int count = 0;
    // Counts every child along the sibling chain, so an extra child that is missing from the list
    // fails the count even when every listed child is right.
    for (ui::Window* child = editor_->FirstChildWindow(); child != nullptr; child = child->NextSiblingWindow()) ++count;
    EXPECT_EQ(count, static_cast<int>(children.size()));
    for (const Child& child : children) {
        // Stops here if the parent is wrong, so the rectangle check never runs on a child of
        // another window.
        ASSERT_EQ(child.window->ParentWindow(), editor_);
        EXPECT_EQ(child.window->Rectangle(), language_editor::RegionOf(child.place));
    }
    EXPECT_EQ(editor_->fileCaption->text, "Type the language file ID name below:");
    EXPECT_EQ(editor_->messageCaption->text, "And type your message for msg ID #0.");
    EXPECT_EQ(editor_->loadButton->caption, "Load");
    EXPECT_EQ(editor_->saveButton->caption, "Save");
    EXPECT_EQ(editor_->clipboardButton->caption, "Clipboard");
    EXPECT_EQ(editor_->exitButton->caption, "Exit Editor");
}

TEST_F(EditorWindowTest, SavesTypedTextKeepingTheLoadedAttributeAndLoadsItBack) {
    ASSERT_TRUE(client::WriteMessageRecord(Path("french.LAN").string(), 3, u"old", 0x01020304));
    TypeInto(language_editor::kFileFieldPlace, "french");
    ClickOn(language_editor::kLoadPlace);
    editor_->ChooseNumber(3);
    EXPECT_EQ(editor_->messageField->GetText(), u"old");
    EXPECT_EQ(editor_->messageField->attribute, 0x01020304u);
    EXPECT_EQ(editor_->messageCaption->text, "And type your message for msg ID #3.");

    // Typing into the field adds the text after the loaded "old", as the stored "old and new"
    // shows.
    TypeInto(language_editor::kMessageFieldPlace, " and new");
    ClickOn(language_editor::kSavePlace);
    const auto bytes = FileBytes(Path("french.LAN"));
    ASSERT_EQ(bytes.size(), 4u * client::kMessageRecordBytes);
    // Record n starts at n times the record size, so record 3 begins three records in.
    const size_t at = 3 * client::kMessageRecordBytes;
    std::u16string stored;
    // Gathers 16-bit units until the first zero unit; the record's text has to end in a zero
    // inside the record.
    for (size_t unit = 0; Unit(bytes, at + unit * 2) != 0; ++unit) stored.push_back(Unit(bytes, at + unit * 2));
    EXPECT_EQ(stored, u"old and new");
    EXPECT_EQ(Value(bytes, at + client::kMessageAttributeOffset), 0x01020304u);

    // Another number and back: the saved record comes back from the file.
    editor_->ChooseNumber(1);
    // Record 1 was never written, so it loads empty; going back to 3 then reads the saved text
    // from the file.
    EXPECT_EQ(editor_->messageField->GetText(), u"");
    editor_->ChooseNumber(3);
    EXPECT_EQ(editor_->messageField->GetText(), u"old and new");
}

TEST_F(EditorWindowTest, ALongMessageIsStoredAsItsFirst255UnitsAndAZero) {
    UseFile("long");
    // 300 units is more than a record holds. Saving at the default number 0 gives a one-record
    // file.
    editor_->messageField->SetText(std::u16string(300, u'x'));
    editor_->messageField->attribute = 7;
    ClickOn(language_editor::kSavePlace);
    const auto bytes = FileBytes(Path("long.LAN"));
    ASSERT_EQ(bytes.size(), client::kMessageRecordBytes);
    // Units 0 to 254 fill bytes 0 to 509; unit 255, at byte 510, must be zero. Here the attribute
    // is read at byte 512.
    for (size_t unit = 0; unit < 255; ++unit) ASSERT_EQ(Unit(bytes, unit * 2), u'x') << unit;
    EXPECT_EQ(Unit(bytes, 510), 0);
    EXPECT_EQ(Value(bytes, 512), 7u);
}

TEST_F(EditorWindowTest, ARecordBeyondTheEndOfANewFileLoadsEmptyWithValueZero) {
    UseFile("fresh");
    // Text and attribute are set beforehand, so the checks show that the load replaces them rather
    // than keeping them.
    editor_->messageField->SetText(u"left over");
    editor_->messageField->attribute = 9;
    editor_->ChooseNumber(500);
    EXPECT_TRUE(std::filesystem::exists(Path("fresh.LAN"))) << "loading creates the file";
    EXPECT_EQ(std::filesystem::file_size(Path("fresh.LAN")), 0u) << "and writes nothing into it";
    EXPECT_EQ(editor_->messageField->GetText(), u"");
    EXPECT_EQ(editor_->messageField->attribute, 0u);
    EXPECT_EQ(editor_->messageCaption->text, "And type your message for msg ID #500.");
}

TEST_F(EditorWindowTest, MovingTheNumberBarLoadsThatRecord) {
    ASSERT_TRUE(client::WriteMessageRecord(Path("bar.LAN").string(), 1, u"first", 11));
    UseFile("bar");
    // The arrow at the right end steps the number by one; the record follows on the next tick.
    const Place& bar = language_editor::kNumberPlace;
    // Clicks 3 pixels in from the bar's bottom-right corner, where the step arrow is.
    Click(bar.x + bar.width - 3, bar.y + bar.height - 3);
    // One tick lets the bar's new number reach the editor, which then loads record 1.
    ui::TickAll(0.01f);
    EXPECT_EQ(editor_->number, 1);
    EXPECT_EQ(editor_->messageField->GetText(), u"first");
    EXPECT_EQ(editor_->messageField->attribute, 11u);
    EXPECT_EQ(editor_->messageCaption->text, "And type your message for msg ID #1.");
}

TEST_F(EditorWindowTest, ClipboardBytesBecomeCharactersOfTheSameNumber) {
    UseFile("paste");
    // Each clipboard byte becomes the 16-bit unit of the same number: 0xE9 gives U+00E9 and 0x80
    // gives U+0080, with no decoding of multi-byte sequences.
    ASSERT_TRUE(platform::SetClipboardText("\xE9"));
    EXPECT_EQ(platform::ClipboardText(), "\xE9");
    ClickOn(language_editor::kClipboardPlace);
    EXPECT_EQ(editor_->messageField->GetText(), u"\u00E9");
    ASSERT_TRUE(platform::SetClipboardText("caf\xE9 \x80"));
    ClickOn(language_editor::kClipboardPlace);
    EXPECT_EQ(editor_->messageField->GetText(), std::u16string(u"caf\u00E9 \u0080"));
}

// name labels the test instance; id is the text put into the file field.
struct UnusableFile {
    const char* name;
    const char* id;
};
// Makes test output show the case's name instead of its raw bytes.
void PrintTo(const UnusableFile& c, std::ostream* out) { *out << c.name; }

class EditorUnusableFile : public EditorWindowTest, public testing::WithParamInterface<UnusableFile> {};

TEST_P(EditorUnusableFile, LoadsEmptyFieldsAndSavesNothing) {
    // A folder where the file would be cannot be opened as one.
    std::filesystem::create_directory(Path("blocked.LAN"));
    // "sub" exists, so "sub/x" and "sub\\x" would name a place where a file could be made; the
    // test checks that none is made.
    std::filesystem::create_directory(Path("sub"));
    // Counts every entry under the folder, subfolders included, so a file created anywhere inside
    // changes the count.
    const auto before = std::distance(std::filesystem::recursive_directory_iterator(folder_.Path()),
                                      std::filesystem::recursive_directory_iterator());
    editor_->fileField->SetText(GetParam().id);
    editor_->messageField->SetText(u"typed");
    editor_->messageField->attribute = 5;
    ClickOn(language_editor::kLoadPlace);
    EXPECT_EQ(editor_->messageField->GetText(), u"");
    EXPECT_EQ(editor_->messageField->attribute, 0u);

    editor_->messageField->SetText(u"typed again");
    ClickOn(language_editor::kSavePlace);
    const auto after = std::distance(std::filesystem::recursive_directory_iterator(folder_.Path()),
                                     std::filesystem::recursive_directory_iterator());
    EXPECT_EQ(after, before) << "nothing was created";
    EXPECT_TRUE(std::filesystem::is_directory(Path("blocked.LAN")));
    // "../escape" would land outside the counted tree, so that spot is checked on its own.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path().parent_path() / "escape.LAN"));
}

// The lambda names each instance by its case name, such as
// Editor/EditorUnusableFile.LoadsEmptyFieldsAndSavesNothing/ParentPath.
INSTANTIATE_TEST_SUITE_P(Editor, EditorUnusableFile,
                         testing::Values(UnusableFile{"AFolderInTheWay", "blocked"}, UnusableFile{"EmptyId", ""},
                                         UnusableFile{"ParentPath", "../escape"}, UnusableFile{"SubfolderPath", "sub/x"},
                                         UnusableFile{"BackslashPath", "sub\\x"}),
                         [](const testing::TestParamInfo<UnusableFile>& info) { return std::string(info.param.name); });

TEST_F(EditorWindowTest, ExitEditorAsksTheLoopToEnd) {
    EXPECT_FALSE(editor_->exitRequested);
    // The Exit button only sets exitRequested; this test checks nothing beyond that flag.
    ClickOn(language_editor::kExitPlace);
    EXPECT_TRUE(editor_->exitRequested);
}

}  // namespace
