// The board game windows with recording drivers: opening and closing by id, the board messages on
// the 64 cells (with their malformed forms), drawing, the pointer's cell at the edges, and the drops
// that make a move report and those that make none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guild_test_support.h"
#include "protocol/player_reports.h"
#include "windows/board/board_window.h"

namespace {

using guild_test::Bytes;
using guild_test::Deliver;
using guild_test::Frame;
using guild_test::Packet;
using guild_test::SentSinceReset;

// Drives the board windows through their two channels as the server would, then checks the
// windows' cell arrays, the recorded blits, the pointer-to-cell mapping and the packets the client
// sent back. An open/close payload is a sub-code (0 opens with a game type byte, 1 closes)
// followed by the window id, and a board message is the window id followed by a code byte and its
// arguments. Each helper runs Frame after delivering, because a closing window leaves BoardWindows
// only after a tick and layout. Open detects a new window by comparing the list size before and
// after, so a rejected open yields nullptr rather than an older window.
constexpr uint8_t kOpenClose = 241, kBoardMessage = 242;

// Ids below 128 take one byte with the top bit set (5 becomes 0x85); larger ids take two bytes,
// high byte first (300 becomes 0x01, 0x2C), so the top bit of the first byte tells the two forms
// apart for ids below 0x8000.
Bytes Id(uint32_t id) {
    if (id < 128) return {static_cast<uint8_t>(0x80 | id)};
    return {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id & 0xFF)};
}
// Appends tail to the copied head, used to put the sub-code and type before an id or the id before
// a board message.
Bytes Join(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// A drag source that belongs to no board, with drag id 1005, used to check that a board ignores
// drops it did not start.
class InventoryItem : public ui::DragSource {
public:
    bool GetDragPicture(int32_t& w, int32_t& h, int32_t& bank, int32_t& picture) override {
        w = h = 32;
        bank = 0;
        picture = 5;
        return true;
    }
    int32_t GetDragId() override { return 1005; }
};

class BoardWindowTest : public interface_test::InterfaceTest {
protected:
    // The channels are registered and one Frame runs before any window opens, so the desktop is
    // laid out first.
    void SetUp() override {
        InterfaceTest::SetUp();
        board::RegisterBoardChannels();
        MakeDesktop();
        Frame();
    }
    void TearDown() override {
        // Removing the desktop before resetting the dispatch table discards any board window a
        // test left open.
        ui::RemoveDesktop();
        protocol::ResetDispatchTable();
        InterfaceTest::TearDown();
    }
    // Type defaults to 1, one of the two game types the opening test shows being accepted.
    static board::BoardWindow* Open(uint32_t id, uint8_t type = 1) {
        const size_t before = board::BoardWindows().size();
        Deliver(kOpenClose, Join({0, type}, Id(id)));
        Frame();
        return board::BoardWindows().size() > before ? board::BoardWindows().back() : nullptr;
    }
    static void Message(uint32_t id, const Bytes& data) {
        Deliver(kBoardMessage, Join(Id(id), data));
        Frame();
    }
    // The screen point over a cell of a window.
    static ui::Point Over(const board::BoardWindow* window, int32_t column, int32_t row) {
        // Adding 10 to the cell's corner puts the point inside the cell rather than on its edge.
        return ui::Point(window->left + board::SquareX(column) + 10, window->top + board::SquareY(row) + 10);
    }
    // A full left click; over an occupied cell it picks up the piece, and while a piece is dragged
    // it drops it, which the drop tests rely on.
    static void Press(ui::Point at) {
        Send(ui::kMouseDown, at.x, at.y, ui::kLeftButton);
        Send(ui::kMouseUp, at.x, at.y, ui::kLeftButton);
        Frame();
    }
};

TEST_F(BoardWindowTest, OpeningNeedsAKnownGameTypeAndDuplicateIdsReachTheOldest) {
    // Types 3 and 0 are refused; only 1 and 2 open a window in these tests.
    EXPECT_EQ(Open(5, 3), nullptr);
    EXPECT_EQ(Open(5, 0), nullptr);
    Deliver(kOpenClose, {0, 1});  // no id
    // A payload holding only the sub-code, and one with the unknown sub-code 7, open nothing
    // either.
    Deliver(kOpenClose, {0});
    Deliver(kOpenClose, {7, 1, 0x85});
    EXPECT_TRUE(board::BoardWindows().empty());

    // Two windows may share id 300; they stay in opening order and FindBoard returns the first.
    board::BoardWindow* first = Open(300, 1);
    board::BoardWindow* second = Open(300, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Rectangle(), board::kBoardRectangle);
    EXPECT_EQ(first->gameType, 1);
    EXPECT_EQ(second->gameType, 2);
    EXPECT_EQ(first->windowId, 300);
    EXPECT_EQ(board::FindBoard(300), first);

    // Code 6 sets the kind at column 1, row 1, and only the first window with id 300 receives it.
    Message(300, {6, 1, 1, 1});
    EXPECT_EQ(first->kinds[board::CellIndex(1, 1)], 1);
    EXPECT_EQ(second->kinds[board::CellIndex(1, 1)], 0);
    Message(301, {6, 2, 2, 1});  // no such window: dropped
    EXPECT_EQ(first->kinds[board::CellIndex(2, 2)], 0);

    // Sub-code 1 marks the oldest window with this id as closing; it stays in BoardWindows until
    // the next Frame.
    Deliver(kOpenClose, Join({1}, Id(300)));
    EXPECT_EQ(board::FindBoard(300), second) << "a window being closed is passed over";
    Frame();
    ASSERT_EQ(board::BoardWindows(), std::vector<board::BoardWindow*>{second});
    // With the first window gone, messages for id 300 now reach the second one.
    Message(300, {6, 1, 1, 2});
    EXPECT_EQ(second->kinds[board::CellIndex(1, 1)], 2);
    Deliver(kOpenClose, Join({1}, Id(300)));
    Frame();
    EXPECT_TRUE(board::BoardWindows().empty());
}

TEST_F(BoardWindowTest, BoardMessagesChangeTheCellsAndMalformedOnesAreDropped) {
    board::BoardWindow* window = Open(9);
    ASSERT_NE(window, nullptr);
    // A start position is code 150 followed by 64 kind bytes, then 64 colour bytes, 129 bytes in
    // all.
    Bytes whole{150};
    for (int32_t cell = 0; cell < board::kCellCount; ++cell) whole.push_back(cell % 3 == 0 ? 1 : 0);
    for (int32_t cell = 0; cell < board::kCellCount; ++cell) whole.push_back(static_cast<uint8_t>(cell % 2));
    Message(9, whole);
    for (int32_t cell = 0; cell < board::kCellCount; ++cell) {
        EXPECT_EQ(window->kinds[cell], cell % 3 == 0 ? 1 : 0) << cell;
        EXPECT_EQ(window->colours[cell], cell % 2) << cell;
    }
    // The cases run in order against one window, so each expectation depends on the messages
    // before it; a case with empty data sends nothing and only looks at the board.
    struct Case {
        const char* what;
        Bytes data;
        int32_t cell;  // the cell to look at
        uint8_t kind, colour;
    };
    // Codes used: 2 moves column,row to column,row; 3 clears the kind at column,row and keeps its
    // colour; 6 sets the kind at column,row; 7 sets colour, kind, column and row; 4 is unknown. A
    // coordinate of 8 or more, or a short payload, drops the whole message.
    const Case cases[] = {
        {"move (0,0) to (7,7)", {2, 0, 0, 7, 7}, board::CellIndex(7, 7), 1, 0},
        {"the square it left", {}, board::CellIndex(0, 0), 0, 0},
        {"move onto its own square keeps it", {2, 7, 7, 7, 7}, board::CellIndex(7, 7), 1, 0},
        {"set piece colour 1 kind 2 at (3,4)", {7, 1, 2, 3, 4}, board::CellIndex(3, 4), 2, 1},
        {"set kind 5 at (3,4)", {6, 3, 4, 5}, board::CellIndex(3, 4), 5, 1},
        {"remove (3,4)", {3, 3, 4}, board::CellIndex(3, 4), 0, 1},
        {"move from column 8: dropped", {2, 8, 0, 7, 7}, board::CellIndex(7, 7), 1, 0},
        {"move to row 8: dropped", {2, 7, 7, 0, 8}, board::CellIndex(7, 7), 1, 0},
        {"move cut short: dropped", {2, 7, 7, 0}, board::CellIndex(7, 7), 1, 0},
        {"remove cut short: dropped", {3, 7}, board::CellIndex(7, 7), 1, 0},
        {"remove at row 200: dropped", {3, 7, 200}, board::CellIndex(7, 7), 1, 0},
        {"set kind without the kind: dropped", {6, 7, 7}, board::CellIndex(7, 7), 1, 0},
        {"set piece at column 9: dropped", {7, 1, 0, 9, 7}, board::CellIndex(7, 7), 1, 0},
        {"unknown type", {4, 7, 7}, board::CellIndex(7, 7), 1, 0},
        {"a short start position: dropped", Bytes(128, 0), board::CellIndex(7, 7), 1, 0},
        {"nothing after the id", {}, board::CellIndex(7, 7), 1, 0},
    };
    for (const Case& c : cases) {
        // Empty data means look only, except for the case that deliberately sends a message
        // holding just the id.
        if (!c.data.empty() || std::string(c.what) == "nothing after the id") {
            Bytes data = c.data;
            // Makes code 150 with 127 bytes after it, one short of the 128 a start position needs,
            // so the board must stay as it was.
            if (std::string(c.what) == "a short start position: dropped") data[0] = 150;
            Message(9, data);
        }
        EXPECT_EQ(window->kinds[c.cell], c.kind) << c.what;
        EXPECT_EQ(window->colours[c.cell], c.colour) << c.what;
    }
    // Text goes to the status lines; the board stays.
    Message(9, {0, 'Y', 'o', 'u', ' ', 'w', 'i', 'n'});
    // Code 0 carries its text up to the payload's end with no length byte and adds it as one
    // status line.
    EXPECT_EQ(protocol::KeptStatusLines(), std::vector<std::string>{"You win"});
}

TEST_F(BoardWindowTest, DrawingStacksDoublesAndSkipsOtherKinds) {
    board::BoardWindow* window = Open(9);
    Message(9, {7, 0, 1, 2, 3});  // colour 0, single, at (2,3)
    Message(9, {7, 1, 2, 4, 0});  // colour 1, double, at (4,0)
    Message(9, {7, 1, 5, 6, 6});  // kind 5: not drawn
    // Clearing the recorded calls leaves only the blits made by this Draw.
    interface_test::Calls().clear();
    window->Draw();
    std::vector<std::vector<int64_t>> blits;
    for (const interface_test::Call& call : interface_test::CallsOf("Blit")) blits.push_back(call.values);
    // x0,y0 is cell (4,0) and x1,y1 is cell (2,3), both relative to the window origin.
    const int64_t x0 = board::SquareX(4), y0 = board::SquareY(0), x1 = board::SquareX(2), y1 = board::SquareY(3);
    // Expected order: the whole-window background, then the double at (4,0) blitted twice with the
    // second 6 pixels above the first, then the single at (2,3); the kind-5 piece at (6,6) adds no
    // blit.
    const std::vector<std::vector<int64_t>> expected = {
        {0, 0, 400, 260, 0, 0, 7, 225, 0, 0},
        {x0, y0 - 7, 36, 30, 0, 0, 7, 227, 1, 0},
        {x0, y0 - 13, 36, 30, 0, 0, 7, 227, 1, 0},
        {x1, y1 - 7, 36, 30, 0, 0, 7, 226, 1, 0},
    };
    ASSERT_EQ(blits.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // The recording display sees screen positions: the window's origin added.
        std::vector<int64_t> seen = blits[i];
        seen[0] -= window->origin.x;
        seen[1] -= window->origin.y;
        EXPECT_EQ(seen, expected[i]) << i;
    }
}

TEST_F(BoardWindowTest, ThePointerMapsToCellsInsideTheBoardAreaOnly) {
    struct Case {
        int32_t x, y;
        bool inside;
        int32_t column, row;
    };
    // The cases bound the board area to x 60..341 and y 32..213 and show cells 36 wide and 23 high
    // from (60,32): (200,150) gives column (200-60)/36 = 3 and row (150-32)/23 = 5, and (96,55) is
    // the first point of cell (1,1).
    const Case cases[] = {
        {60, 32, true, 0, 0},    {341, 213, true, 7, 7}, {342, 213, false, 0, 0}, {341, 214, false, 0, 0},
        {59, 100, false, 0, 0},  {60, 31, false, 0, 0},  {95, 54, true, 0, 0},    {96, 55, true, 1, 1},
        {200, 150, true, 3, 5},
    };
    for (const Case& c : cases) {
        // Starting at -1 means a mapping that writes nothing cannot match; the outputs are checked
        // only for points inside.
        int32_t column = -1, row = -1;
        EXPECT_EQ(board::CellAt(c.x, c.y, &column, &row), c.inside) << c.x << "," << c.y;
        if (c.inside) {
            EXPECT_EQ(column, c.column) << c.x << "," << c.y;
            EXPECT_EQ(row, c.row) << c.x << "," << c.y;
        }
    }
}

TEST_F(BoardWindowTest, OnlyTheOwnPieceDroppedOnAnotherCellReportsAMove) {
    board::BoardWindow* window = Open(300);
    board::BoardWindow* other = Open(301);
    ASSERT_NE(window, nullptr);
    // The other board stands lower right, clear of this one's board area.
    other->SetRectangle(ui::Region(240, 640, 220, 480));
    Frame();
    // Colour 0, kind 1 at (2,5) is the piece dragged below; the kind-5 piece at (6,6) serves the
    // emptied-cell check further down.
    Message(300, {7, 0, 1, 2, 5});
    Message(300, {7, 1, 5, 6, 6});  // an undrawn kind can still be picked up
    Message(301, {7, 0, 1, 5, 6});

    // Pick up (2,5): a drag of the piece with its picture.
    Press(Over(window, 2, 5));
    // The drag source is the window's own piece member, not a separate object per pick-up.
    ASSERT_EQ(ui::CurrentDragSource(), &window->piece);
    int32_t w = 0, h = 0, bank = 0, picture = 0;
    EXPECT_TRUE(window->piece.GetDragPicture(w, h, bank, picture));
    // The same picture Draw blits for a kind-1 piece: 36 by 30, bank 7, picture 226.
    EXPECT_EQ((std::vector<int32_t>{w, h, bank, picture}), (std::vector<int32_t>{36, 30, 7, 226}));
    EXPECT_EQ(window->piece.GetDragId(), 1460000);
    // Released so each drop below starts from a fresh pick-up.
    ui::ReleaseDrag();

    struct Drop {
        const char* what;
        ui::Point at;
        bool sent;
    };
    // Only a drop on a different cell of the same board sends; its own cell, a point beside the
    // board area and a cell of another board window send nothing.
    const Drop drops[] = {
        {"its own square", Over(window, 2, 5), false},
        {"outside the board area", ui::Point(window->left + 20, window->top + 100), false},
        {"another board window", Over(other, 5, 6), false},
        {"another cell", Over(window, 3, 4), true},
    };
    for (const Drop& drop : drops) {
        interface_test::SentPackets().clear();
        Press(Over(window, 2, 5));
        ASSERT_EQ(ui::CurrentDragSource(), &window->piece) << drop.what;
        Press(drop.at);
        EXPECT_EQ(ui::CurrentDragSource(), nullptr) << drop.what;
        // The report is channel 242 with the window id low byte first (300 as 0x2C, 0x01), a 0,
        // the from cell (2,5) and the to cell (3,4).
        if (drop.sent)
            EXPECT_EQ(SentSinceReset(), (std::vector<Packet>{Packet{kBoardMessage, {0x2C, 0x01, 0, 2, 5, 3, 4}}}))
                << drop.what;
        else
            EXPECT_TRUE(SentSinceReset().empty()) << drop.what;
        EXPECT_EQ(window->kinds[board::CellIndex(2, 5)], 1) << "the board waits for the server: " << drop.what;
    }

    // The piece's cell emptied by the server while dragged: the drag ends and nothing is sent.
    interface_test::SentPackets().clear();
    Press(Over(window, 6, 6));
    ASSERT_EQ(ui::CurrentDragSource(), &window->piece);
    // Code 3 clears (6,6) while its piece is dragged; GetDragPicture then reports false, and the
    // drop that follows sends nothing.
    Message(300, {3, 6, 6});
    EXPECT_FALSE(window->piece.GetDragPicture(w, h, bank, picture));
    Press(Over(window, 5, 5));
    EXPECT_TRUE(SentSinceReset().empty());

    // An inventory item dropped on the board: nothing sent, nothing changed.
    InventoryItem item;
    // A drag from a foreign source dropped on a cell sends no move and leaves the cell empty.
    item.BeginDrag();
    Press(Over(window, 3, 4));
    EXPECT_TRUE(SentSinceReset().empty());
    EXPECT_EQ(window->kinds[board::CellIndex(3, 4)], 0);
    // A press on an empty cell picks nothing up.
    Press(Over(window, 0, 0));
    EXPECT_EQ(ui::CurrentDragSource(), nullptr);
}

TEST_F(BoardWindowTest, ClosingTheWindowReleasesItsDrag) {
    board::BoardWindow* window = Open(12);
    Message(12, {7, 0, 1, 0, 0});
    Press(Over(window, 0, 0));
    ASSERT_EQ(ui::CurrentDragSource(), &window->piece);
    // Closing the window while its piece is dragged must clear the current drag source, since that
    // source is a member of the window being removed.
    Deliver(kOpenClose, Join({1}, Id(12)));
    Frame();
    EXPECT_EQ(ui::CurrentDragSource(), nullptr);
    EXPECT_TRUE(board::BoardWindows().empty());
}

}  // namespace
