// Board game windows: the server opens a window with an 8 x 8 board, describes its pieces, and
// hears of every move the player makes by dragging a piece to another square. The game's rules are
// the server's; the board changes only by the server's messages, the player's own moves included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/controls.h"
#include "ui/drag_and_drop.h"

namespace board {

inline constexpr int32_t kBoardSize = 8;
inline constexpr int32_t kCellCount = kBoardSize * kBoardSize;
inline const ui::Region kBoardRectangle(120, 520, 30, 290);
inline constexpr int32_t kBoardBank = 7;
inline constexpr int32_t kBoardPicture = 225;
inline constexpr int32_t kPieceBasePicture = 226;  // + the piece's colour
inline constexpr int32_t kPieceWidth = 36, kPieceHeight = 30;
inline constexpr int32_t kPieceLift = 7, kDoubleLift = 13;
inline constexpr int32_t kPieceDragId = 1460000;

// Squares and the area that takes the pointer, in window pixels.
inline constexpr int32_t kBoardLeft = 60, kBoardTop = 32, kBoardRight = 341, kBoardBottom = 213;
inline constexpr double kColumnStep = 35.25, kRowStep = 22.75;
inline constexpr float kColumnsPerPixel = 0.028368793f, kRowsPerPixel = 0.043956045f;

// Piece kinds: one piece, two stacked; other non-zero kinds occupy a cell without being drawn.
inline constexpr uint8_t kEmpty = 0, kSingle = 1, kDouble = 2;

// Channel 241 and the board message types.
inline constexpr uint8_t kOpenBoard = 0, kCloseBoard = 1;
inline constexpr uint8_t kGameTypes[] = {1, 2};
inline constexpr uint8_t kTextMessage = 0, kMovePiece = 2, kRemovePiece = 3, kSetKind = 6, kSetPiece = 7,
                         kWholeBoard = 150;

inline constexpr int32_t CellIndex(int32_t column, int32_t row) { return column * kBoardSize + row; }
// The top-left corner of a square.
int32_t SquareX(int32_t column);
int32_t SquareY(int32_t row);
// The cell under a window point; false outside the board area.
bool CellAt(int32_t x, int32_t y, int32_t* column, int32_t* row);

class BoardWindow;

// The piece picked up from a board: its cell and its window.
class PieceDrag : public ui::DragSource {
public:
    explicit PieceDrag(BoardWindow* owner) : owner(owner) {}
    bool GetDragPicture(int32_t& width, int32_t& height, int32_t& bank, int32_t& picture) override;
    int32_t GetDragId() override { return kPieceDragId; }

    BoardWindow* owner;
    int32_t column = 0;
    int32_t row = 0;
};

class BoardWindow : public ui::FrameWindow {
public:
    BoardWindow(ui::Window* parent, int32_t gameType, int32_t windowId);
    ~BoardWindow() override;

    void Draw() override;
    bool HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) override;
    // One board message (the type byte and its data); false when it was dropped.
    bool TakeMessage(const uint8_t* data, size_t length);

    int32_t gameType = 0;
    int32_t windowId = 0;
    uint8_t kinds[kCellCount] = {};
    uint8_t colours[kCellCount] = {};
    PieceDrag piece;
};

// The open board windows, oldest first.
const std::vector<BoardWindow*>& BoardWindows();
// The oldest open window with the id (a window being closed is passed over), or nullptr.
BoardWindow* FindBoard(int32_t windowId);

// Channel 241 and channel 242 from the server.
void HandleBoardWindow(const uint8_t* payload, size_t length);
void HandleBoardMessage(const uint8_t* payload, size_t length);
void RegisterBoardChannels();

}  // namespace board
