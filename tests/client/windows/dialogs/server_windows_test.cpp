// Server-described windows: the build records, updates, the reply a scripted button sends, item
// slots, and what malformed messages leave; the server notice and its replacement.
#include "windows/dialogs/server_windows.h"

#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "ui_fixture.h"

namespace {

using interface_test::InterfaceTest;
using interface_test::SentPackets;
using Bytes = std::vector<uint8_t>;

// Little builders for the records, in the server's byte order.
void Le16(Bytes& out, int32_t value) {
    // Low byte first: 300 becomes 0x2C then 0x01. Only the low 16 bits are kept, so a negative
    // value such as -20 goes out as 0xEC 0xFF.
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}
// Every build record opens with these three bytes: the record type, then the window id in two
// little-endian bytes, which the parser uses to find the open window the record belongs to.
void Head(Bytes& out, uint8_t type, int32_t windowId) {
    out.push_back(type);
    Le16(out, windowId);
}
// Four little-endian 16-bit fields in the order x, y, width, height, as the window record and most
// control records carry them.
void Rect(Bytes& out, int32_t x, int32_t y, int32_t w, int32_t h) {
    Le16(out, x);
    Le16(out, y);
    Le16(out, w);
    Le16(out, h);
}
// The bytes alone, with no terminator; each caller writes the length before the text, one byte or
// two depending on the record.
void Text(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// Header, rectangle, then a one-byte picture bank and a two-byte picture number for the
// background; the defaults 9 and 300 are what the quest board test reads back as backgroundBank
// and backgroundPicture.
Bytes Window(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t bank = 9, int32_t picture = 300) {
    Bytes out;
    Head(out, dialogs::kRecordWindow, id);
    Rect(out, x, y, w, h);
    out.push_back(bank);
    Le16(out, picture);
    return out;
}
// Both name lengths are single bytes, so names must stay under 256 characters. The button is
// always 80 by 20. The value goes through WritePacked23, and the expected reply packs 12345 the
// same way, so the test never depends on the packed bytes themselves.
Bytes ScriptButton(int32_t id, const std::string& script, const std::string& function, int32_t x, int32_t y,
                   uint32_t value) {
    Bytes out;
    Head(out, dialogs::kRecordScriptButton, id);
    out.push_back(static_cast<uint8_t>(script.size()));
    Text(out, script);
    out.push_back(static_cast<uint8_t>(function.size()));
    Text(out, function);
    Rect(out, x, y, 80, 20);
    uint8_t packed[3];
    protocol::WritePacked23(value, packed);
    out.insert(out.end(), packed, packed + 3);
    return out;
}
// The label's text length takes two bytes: with the three header bytes first, byte 3 is its low
// byte and byte 4 its high byte, which the malformed-message test overwrites.
Bytes Label(int32_t id, const std::string& text, int32_t x, int32_t y, uint32_t colour = 0xFFE0C0) {
    Bytes out;
    Head(out, dialogs::kRecordLabel, id);
    Le16(out, static_cast<int32_t>(text.size()));
    Text(out, text);
    Rect(out, x, y, 200, 20);
    out.push_back(0);  // style, counted from 1: 0 is the font engine's -1, start
    out.push_back(1);  // alignment, counted from 1: 1 is centre
    uint8_t packed[4];
    // Four packed colour bytes end the record; the quest board test reads 0xFFE0C0 back as
    // label->colour.
    protocol::WritePacked31(colour, packed);
    out.insert(out.end(), packed, packed + 4);
    return out;
}
// Always 32 by 32, starting on bank 4 picture 17; the picture update later replaces this with bank
// 6 picture 99.
Bytes PictureButton(int32_t id, int32_t x, int32_t y) {
    Bytes out;
    Head(out, dialogs::kRecordPictureButton, id);
    Rect(out, x, y, 32, 32);
    out.push_back(4);
    Le16(out, 17);
    return out;
}
// After the rectangle come a zero byte, the reply slot the answer will carry (3 on the quest
// board), a one-byte text length and the starting text.
Bytes EditBox(int32_t id, uint8_t slot, const std::string& text, int32_t x, int32_t y) {
    Bytes out;
    Head(out, dialogs::kRecordEditBox, id);
    Rect(out, x, y, 150, 18);
    out.push_back(0);
    out.push_back(slot);
    out.push_back(static_cast<uint8_t>(text.size()));
    Text(out, text);
    return out;
}
// Only a position and a reply slot are sent; the size comes from the client, as kItemSlotSize.
Bytes ItemSlot(int32_t id, uint8_t slot, int32_t x, int32_t y) {
    Bytes out;
    Head(out, dialogs::kRecordItemSlot, id);
    Le16(out, x);
    Le16(out, y);
    out.push_back(slot);
    return out;
}
// The parser reads records back to back with no count or separator, so each record's own lengths
// must be right for the ones after it to be found.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}
// The op byte, window id and control index, then a two-byte text length and the text.
Bytes UpdateText(int32_t id, int32_t item, const std::string& text) {
    Bytes out = {dialogs::kUpdateText};
    Le16(out, id);
    Le16(out, item);
    Le16(out, static_cast<int32_t>(text.size()));
    Text(out, text);
    return out;
}
// Only the picture op carries a body here: bank 6 and picture 99, the values the round-trip test
// expects afterwards.
Bytes UpdateOp(uint8_t op, int32_t id, int32_t item) {
    Bytes out = {op};
    Le16(out, id);
    Le16(out, item);
    if (op == dialogs::kUpdatePicture) {
        out.push_back(6);
        Le16(out, 99);
    }
    return out;
}

// The payloads the client sent on a channel (the framing taken off).
std::vector<Bytes> SentOn(uint8_t channel) {
    // ReadPacked15 reads the packed length and reports in `size` how many bytes it used; the
    // channel byte sits at packet[size] and the payload follows it. Packets that fail to parse,
    // are too short for a channel byte, or go to another channel are skipped.
    std::vector<Bytes> found;
    for (const Bytes& packet : SentPackets()) {
        uint32_t length = 0;
        size_t size = 0;
        if (!protocol::ReadPacked15(packet.data(), packet.size(), &length, &size)) continue;
        if (packet.size() < size + 1 || packet[size] != channel) continue;
        found.emplace_back(packet.begin() + static_cast<long>(size) + 1, packet.end());
    }
    return found;
}

class ServerWindowsTest : public InterfaceTest {
protected:
    // Each test starts with no dialogs, default item-slot hooks (no inventory until a test
    // installs counts) and the client marked connected; TearDown puts the flag back.
    void SetUp() override {
        InterfaceTest::SetUp();
        ui::CloseAllDialogs();
        dialogs::ItemSlotHooksFor() = dialogs::ItemSlotHooks();
        client::g_client.connected = true;
    }
    void TearDown() override {
        ui::CloseAllDialogs();
        client::g_client.connected = false;
        InterfaceTest::TearDown();
    }
    static void Build(Bytes message) { dialogs::OnBuildMessage(message.data(), message.size()); }
    static void Update(Bytes message) { dialogs::OnUpdateMessage(message.data(), message.size()); }
    // A press and release of a button at a screen point, as the layer's frames see it.
    static void Press(int32_t x, int32_t y, bool right = false) {
        // A right press sets only the right flag; the second call releases both buttons at the
        // same point.
        ui::DialogMouse(x, y, !right, right);
        ui::DialogMouse(x, y, false, false);
    }
};

TEST_F(ServerWindowsTest, TheQuestBoardRoundTripBuildsAnswersUpdatesAndCloses) {
    // The window record takes no control slot, so the five control records become items 0 to 4:
    // label, edit box, item slot, script button, picture button.
    Build(Join({Window(7, 100, 60, 400, 260), Label(7, "Quest board", 10, 10), EditBox(7, 3, "name", 10, 40),
                ItemSlot(7, 4, 10, 70), ScriptButton(7, "questboard", "submit", 300, 220, 12345),
                PictureButton(7, 360, 10)}));
    ui::Dialog* board = dialogs::FindServerWindow(7);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->x, 100);
    EXPECT_EQ(board->width, 400);
    EXPECT_EQ(board->backgroundBank, 9);
    EXPECT_EQ(board->backgroundPicture, 300);
    EXPECT_EQ(board->backgroundMode, 1);  // narrower than the screen: keyed
    ASSERT_EQ(board->Controls().size(), 5u);
    // Item ids count the controls of this message from 0 in record order.
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(board->Controls()[i]->properties.GetInt("Item_ID"), i);
    auto* label = dynamic_cast<ui::DialogLabel*>(board->Controls()[0].get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Quest board");
    EXPECT_EQ(label->colour, 0xFFE0C0u);
    EXPECT_EQ(label->horizontalAlignment, 0);  // centre
    EXPECT_EQ(label->verticalAlignment, -1);  // start
    auto* edit = dynamic_cast<ui::DialogEditBox*>(board->Controls()[1].get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetText(), "name");
    // The edit box's limit comes from kReplyTextLimit, not from the record.
    EXPECT_EQ(edit->maxLength, dialogs::kReplyTextLimit);
    EXPECT_EQ(board->Controls()[2]->width, dialogs::kItemSlotSize);

    // The player types into the box and drops inventory slot 6 on the item slot.
    dialogs::ItemSlotHooksFor().itemCount = [](int32_t slot) { return slot == 6 ? 1 : 0; };
    dialogs::ItemSlotHooksFor().itemPicture = [](int32_t) { return 41; };
    // The edit box sits at (100 + 10, 60 + 40) = (110, 100) and is 150 by 18, so (120, 105) falls
    // inside it; the press gives it focus before the text arrives.
    Press(120, 105);
    const std::u16string typed = u" Ada";
    // The typed text is added after the starting "name", which is why the reply carries "name
    // Ada".
    ui::DialogText(typed.data(), static_cast<int32_t>(typed.size()));
    // The item slot is at (100 + 10, 60 + 70) = (110, 130); inventory slot 6 holds one item by the
    // hook, so the drop is taken.
    ui::DropOnDialogs(115, 135, 6);
    EXPECT_EQ(board->Controls()[2]->properties.GetInt("ItemDD"), 6);

    // A right click on the script button sends nothing; a left click sends the answer.
    Press(410, 285, true);
    EXPECT_TRUE(SentOn(dialogs::kReplyChannel).empty());
    // The script button lies at (100 + 300, 60 + 220) = (400, 280), 80 by 20, so (410, 285) is
    // inside it.
    Press(410, 285);
    // Expected: a lone byte 3; for each answering control a 2, its reply slot and its text (the
    // item slot sends inventory slot 6 as the character '6'); last a 1, the three packed value
    // bytes and "questboard^submit".
    const std::vector<Bytes> reply = SentOn(dialogs::kReplyChannel);
    uint8_t value[3];
    protocol::WritePacked23(12345, value);
    Bytes last = {1, value[0], value[1], value[2]};
    Text(last, "questboard^submit");
    ASSERT_EQ(reply.size(), 4u);
    EXPECT_EQ(reply[0], Bytes{3});
    EXPECT_EQ(reply[1], (Bytes{2, 3, 'n', 'a', 'm', 'e', ' ', 'A', 'd', 'a'}));
    EXPECT_EQ(reply[2], (Bytes{2, 4, '6'}));
    EXPECT_EQ(reply[3], last);

    // The server changes the label's text and the picture button's picture, then closes the board.
    Update(UpdateText(7, 0, "Thank you, Ada"));
    EXPECT_EQ(label->text, "Thank you, Ada");
    // Control 4 is the picture button; afterwards it shows the 99 that UpdateOp wrote.
    Update(UpdateOp(dialogs::kUpdatePicture, 7, 4));
    auto* picture = dynamic_cast<ui::DialogPictureButton*>(board->Controls()[4].get());
    EXPECT_EQ(picture->picture, 99);
    // The close only queues the dialog; CloseQueuedDialogs removes it, after which the id finds
    // nothing.
    Update(UpdateOp(dialogs::kUpdateClose, 7, 0));
    EXPECT_TRUE(board->closeQueued);
    ui::CloseQueuedDialogs();
    EXPECT_EQ(dialogs::FindServerWindow(7), nullptr);
}

TEST_F(ServerWindowsTest, AReusedIdReplacesItsDialogAndItemIdsRestartInEveryMessage) {
    // Placed at (0, 0) with 640 by 480, which the check below counts as the whole screen.
    Build(Join({Window(1, 0, 0, 640, 480), Label(1, "first", 0, 0)}));
    ui::Dialog* first = dialogs::FindServerWindow(1);
    EXPECT_EQ(first->backgroundMode, 0);  // the whole screen: opaque
    // Building an id that is open makes a new dialog and queues the old one for closing instead of
    // adding to it; the new labels are numbered from 0 again.
    Build(Join({Window(1, 10, 10, 100, 100), Label(1, "second", 0, 0), Label(1, "third", 0, 20)}));
    ui::Dialog* second = dialogs::FindServerWindow(1);
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->closeQueued);
    EXPECT_EQ(second->Controls()[0]->properties.GetInt("Item_ID"), 0);
    EXPECT_EQ(second->Controls()[1]->properties.GetInt("Item_ID"), 1);
    // Records for a window that is not open take their length and no number.
    Build(Join({Label(5, "nowhere", 0, 0), Label(1, "fourth", 0, 40)}));
    // The label for window 5 is skipped, so "fourth" is the first record that lands and gets id 0
    // although window 1 already holds two controls.
    EXPECT_EQ(second->Controls()[2]->properties.GetInt("Item_ID"), 0);
    EXPECT_EQ(second->Controls()[2]->GetText(), "fourth");
}

TEST_F(ServerWindowsTest, WindowsAndControlsBuiltOverAndOverStayBounded) {
    const int32_t extra = 3;
    // Three more windows than kMostServerWindows: the oldest give way, so ids 1 to 3 are gone
    // after the queued closes and id 4 is the oldest left.
    for (int32_t id = 1; id <= static_cast<int32_t>(dialogs::kMostServerWindows) + extra; ++id) Build(Window(id, 10, 10, 100, 100));
    ui::CloseQueuedDialogs();
    EXPECT_EQ(ui::OpenDialogs().size(), dialogs::kMostServerWindows);
    for (int32_t id = 1; id <= extra; ++id) EXPECT_EQ(dialogs::FindServerWindow(id), nullptr) << id;
    EXPECT_NE(dialogs::FindServerWindow(extra + 1), nullptr);
    // The server notice is no server window: it neither counts nor gives way.
    Bytes notice = {'h', 'i'};
    dialogs::OnServerNotice(notice.data(), notice.size());
    // At the limit another window drops the oldest server window (id 4), while the notice stays
    // open and is not counted.
    Build(Window(100, 10, 10, 100, 100));
    ui::CloseQueuedDialogs();
    EXPECT_NE(dialogs::OpenServerNotice(), nullptr);
    EXPECT_EQ(dialogs::FindServerWindow(extra + 1), nullptr);

    // Controls: a full window skips further records and reads on past them.
    ui::Dialog* window = dialogs::FindServerWindow(100);
    Bytes labels;
    // Two labels past kMostServerControls: those two are skipped by length, and the window and
    // label for 101 after them still parse.
    for (size_t i = 0; i < dialogs::kMostServerControls + 2; ++i) labels = Join({labels, Label(100, "x", 0, 0)});
    Build(Join({labels, Window(101, 10, 10, 100, 100), Label(101, "after", 0, 0)}));
    EXPECT_EQ(window->Controls().size(), dialogs::kMostServerControls);
    ASSERT_NE(dialogs::FindServerWindow(101), nullptr);
    EXPECT_EQ(dialogs::FindServerWindow(101)->Controls()[0]->GetText(), "after");
}

TEST_F(ServerWindowsTest, BadBuildMessagesEndWhereTheyGoWrongAndKeepWhatWasBuilt) {
    struct Case {
        const char* what;
        Bytes message;
        size_t controlsLeft;
    };
    Bytes cutLabel = Label(2, "cut short", 0, 0);
    // Dropping the last three bytes cuts into the four colour bytes, so the record ends before its
    // end.
    cutLabel.resize(cutLabel.size() - 3);
    Bytes longLabel = Label(2, "long", 0, 0);
    longLabel[3] = 0xFF;  // text length 255 in a record far shorter
    Bytes negativeLabel = Label(2, "negative", 0, 0);
    negativeLabel[4] = 0x80;  // a negative length
    // Each case keeps the first well-formed label and builds nothing after the fault: the unknown
    // type 9 stops the parse, so "lost" is never built, and a lone trailing byte is no whole
    // record.
    const Case cases[] = {
        {"an unknown record type", Join({Label(2, "kept", 0, 0), Bytes{9, 2, 0}, Label(2, "lost", 0, 20)}), 1},
        {"a record cut short", Join({Label(2, "kept", 0, 0), cutLabel}), 1},
        {"a length past the payload", Join({Label(2, "kept", 0, 0), longLabel}), 1},
        {"a negative length", Join({Label(2, "kept", 0, 0), negativeLabel}), 1},
        {"a stray byte at the end", Join({Label(2, "kept", 0, 0), Bytes{1}}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::CloseAllDialogs();
        // Every case starts from a fresh window 2, then its message adds controls to it.
        Build(Window(2, 0, 0, 300, 300));
        Build(c.message);
        ui::Dialog* dialog = dialogs::FindServerWindow(2);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Controls().size(), c.controlsLeft);
    }
}

TEST_F(ServerWindowsTest, SizesBeyondTheScreenAreClipped) {
    // Window at (600, 450) sized 2000 by 900: clipping puts its right and bottom edges on the
    // screen's, and the label at x = -20 is moved inside.
    Build(Join({Window(3, 600, 450, 2000, 900), Label(3, "wide", -20, 10), EditBox(3, 1, "", 30, 5)}));
    ui::Dialog* dialog = dialogs::FindServerWindow(3);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->x + dialog->width, ui::kScreenWidth);
    EXPECT_EQ(dialog->y + dialog->height, ui::kScreenHeight);
    for (const auto& control : dialog->Controls()) {
        EXPECT_GE(control->x, 0);
        EXPECT_LE(control->x + control->width, dialog->width);
        EXPECT_LE(control->y + control->height, dialog->height);
    }
    // A negative position is raised to 0.
    Build(Window(4, -50, -50, 100, 100));
    EXPECT_EQ(dialogs::FindServerWindow(4)->x, 0);
}

TEST_F(ServerWindowsTest, UpdatesForUnknownWindowsOrControlsChangeNothing) {
    Build(Join({Window(5, 0, 0, 300, 300), Label(5, "stays", 0, 0)}));
    ui::Dialog* dialog = dialogs::FindServerWindow(5);
    // In turn: a window that is not open, a control index past the only label, and a close naming
    // a missing control; none of them applies.
    Update(UpdateText(6, 0, "other window"));
    Update(UpdateText(5, 9, "other control"));
    Update(UpdateOp(dialogs::kUpdateClose, 5, 9));  // closing names a control that is not there
    Bytes cut = UpdateText(5, 0, "cut short");
    // Cutting two bytes leaves the text shorter than its stated length.
    cut.resize(cut.size() - 2);
    Update(cut);
    // Two bytes only, too short for a window id and control index.
    Update(Bytes{0, 5});
    EXPECT_EQ(dialog->Controls()[0]->GetText(), "stays");
    EXPECT_FALSE(dialog->closeQueued);
}

TEST_F(ServerWindowsTest, ABuildMessageArrivesScrambledThroughTheDispatch) {
    // Only the server-window handlers are installed on an empty table, and it is emptied again at
    // the end so later tests do not inherit them.
    protocol::ResetDispatchTable();
    dialogs::InstallServerWindows();
    Bytes build = Join({Window(8, 0, 0, 100, 100), Label(8, "scrambled", 0, 0)});
    protocol::DescramblePayload(build.data(), build.size());  // the same xor scrambles
    // Sent on kBuildChannel, the message must be descrambled before the build handler reads it,
    // else the label's text would not come out as "scrambled".
    protocol::DispatchPacket(dialogs::kBuildChannel, build.data(), build.size(), false, build.size() + 2);
    ui::Dialog* dialog = dialogs::FindServerWindow(8);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Controls()[0]->GetText(), "scrambled");
    protocol::ResetDispatchTable();
}

TEST_F(ServerWindowsTest, AnItemSlotTakesOnlyAnOccupiedInventorySlotAndAClickEmptiesIt) {
    Build(Join({Window(9, 0, 0, 200, 200), ItemSlot(9, 1, 0, 0)}));
    ui::DialogControl* slot = dialogs::FindServerWindow(9)->Controls()[0].get();
    // No inventory yet: nothing lands.
    ui::DropOnDialogs(10, 10, 3);
    // The default hooks report no items, so inventory slot 3 is refused and ItemDD stays 0.
    EXPECT_EQ(slot->properties.GetInt("ItemDD"), 0);
    dialogs::ItemSlotHooksFor().itemCount = [](int32_t s) { return s == 3 ? 2 : 0; };
    dialogs::ItemSlotHooksFor().itemPicture = [](int32_t) { return 12; };
    ui::DropOnDialogs(10, 10, 4);  // an empty slot
    EXPECT_EQ(slot->properties.GetInt("ItemDD"), 0);
    ui::DropOnDialogs(10, 10, 3);
    EXPECT_EQ(slot->properties.GetInt("ItemDD"), 3);
    // Clearing the recorded calls leaves only this frame's draw calls to search.
    interface_test::Calls().clear();
    ui::DrawDialogs();
    bool drewItem = false;
    for (const auto& call : interface_test::CallsOf("Blit"))
        drewItem |= call.values[6] == dialogs::kItemPictureBank && call.values[7] == 12;
    EXPECT_TRUE(drewItem);
    // A left click on a filled slot empties it.
    Press(10, 10);
    EXPECT_EQ(slot->properties.GetInt("ItemDD"), 0);
}

TEST_F(ServerWindowsTest, ANewServerNoticeReplacesTheOpenOneAndCloseClosesIt) {
    Bytes first = {'F', 'i', 'r', 's', 't'};
    dialogs::OnServerNotice(first.data(), first.size());
    ui::Dialog* notice = dialogs::OpenServerNotice();
    ASSERT_NE(notice, nullptr);
    // Position and width come from fixed constants, not from the message.
    EXPECT_EQ(notice->x, dialogs::kNoticeX);
    EXPECT_EQ(notice->width, dialogs::kNoticeWidth);
    EXPECT_EQ(notice->Controls()[0]->GetText(), "First");
    // The second notice is shown, the first gives way (it used to close the first and vanish itself).
    Bytes second = {'S', 'e', 'c', 'o', 'n', 'd', 0, 'x'};
    dialogs::OnServerNotice(second.data(), second.size());
    ui::Dialog* replacement = dialogs::OpenServerNotice();
    ASSERT_NE(replacement, nullptr);
    EXPECT_NE(replacement, notice);
    EXPECT_EQ(replacement->Controls()[0]->GetText(), "Second");
    ui::CloseQueuedDialogs();
    EXPECT_FALSE(ui::IsOpen(notice));
    // After the queued closes only the replacement is open.
    EXPECT_EQ(ui::OpenDialogs().size(), 1u);
    // "Close" sits under the text; a left click on it closes the notice at the frame's end.
    const ui::DialogControl* close = replacement->Controls()[2].get();
    ui::DialogMouse(0, 0, false, false);  // the frames the close of the first one guards
    ui::DialogMouse(0, 0, false, false);
    // One pixel inside control 2, the close button.
    Press(replacement->x + close->x + 1, replacement->y + close->y + 1);
    ui::CloseQueuedDialogs();
    EXPECT_EQ(dialogs::OpenServerNotice(), nullptr);

    // A payload longer than the notice's 4 KB keeps its first 4095 characters.
    Bytes longText(6000, 'L');
    // 6000 bytes are cut to kNoticeTextLimit characters.
    dialogs::OnServerNotice(longText.data(), longText.size());
    ASSERT_NE(dialogs::OpenServerNotice(), nullptr);
    EXPECT_EQ(dialogs::OpenServerNotice()->Controls()[0]->GetText(), std::string(dialogs::kNoticeTextLimit, 'L'));

    // An empty message, even one without a buffer, is an empty notice.
    dialogs::OnServerNotice(nullptr, 0);
    ASSERT_NE(dialogs::OpenServerNotice(), nullptr);
    EXPECT_EQ(dialogs::OpenServerNotice()->Controls()[0]->GetText(), "");
}

}  // namespace
