/*
 * Board windows add themselves to a file-level list when created and remove themselves when
 * destroyed. FindBoard looks one up by its server window id, skipping windows marked to close. One
 * channel opens and closes boards, and the other carries per-board messages. Those messages are
 * routed by a packed id to TakeMessage, which checks cell coordinates before changing the kinds
 * and colours arrays. Draw blits a piece for each occupied cell. Pressing a piece starts a drag,
 * and dropping it on another cell of the same board sends a seven-byte move report.
 */
#include "windows/board/board_window.h"

#include <algorithm>

#include "protocol/channels.h"
#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "protocol/player_reports.h"
#include "protocol/send_path.h"
#include "ui/desktop.h"
#include "ui/draw_context.h"

namespace board {
namespace {

std::vector<BoardWindow*> boards;

constexpr size_t kMoveReportBytes = 7;

// Valid cell coordinates run from 0 to kBoardSize - 1.
bool InBoard(int32_t value) { return value >= 0 && value < kBoardSize; }

void BoardWindowChannel(uint8_t* payload, size_t length) { HandleBoardWindow(payload, length); }
void BoardMessageChannel(uint8_t* payload, size_t length) { HandleBoardMessage(payload, length); }

}  // namespace

int32_t SquareX(int32_t column) { return kBoardLeft + static_cast<int32_t>(kColumnStep * column); }
int32_t SquareY(int32_t row) { return kBoardTop + static_cast<int32_t>(kRowStep * row); }

bool CellAt(int32_t x, int32_t y, int32_t* column, int32_t* row) {
    // The far edges are inclusive, and the clamp below keeps a product that reaches kBoardSize on
    // the last cell.
    if (x < kBoardLeft || x > kBoardRight || y < kBoardTop || y > kBoardBottom) return false;
    // Single precision on purpose: the factors are chosen so the far edges still give 7.
    *column = static_cast<int32_t>(static_cast<float>(x - kBoardLeft) * kColumnsPerPixel);
    *row = static_cast<int32_t>(static_cast<float>(y - kBoardTop) * kRowsPerPixel);
    *column = std::clamp(*column, 0, kBoardSize - 1);
    *row = std::clamp(*row, 0, kBoardSize - 1);
    return true;
}

bool PieceDrag::GetDragPicture(int32_t& width, int32_t& height, int32_t& bank, int32_t& picture) {
    const int32_t cell = CellIndex(column, row);
    // An empty cell gives no drag picture.
    if (owner->kinds[cell] == kEmpty) return false;
    width = kPieceWidth;
    height = kPieceHeight;
    bank = kBoardBank;
    // The cell's colour value is an offset into the piece pictures.
    picture = kPieceBasePicture + owner->colours[cell];
    return true;
}

BoardWindow::BoardWindow(ui::Window* parent, int32_t type, int32_t id)
    : ui::FrameWindow(parent, kBoardRectangle, kBoardBank, kBoardPicture), gameType(type), windowId(id), piece(this) {
    boards.push_back(this);
}

BoardWindow::~BoardWindow() {
    // The drag source is a member of this window, so an active drag from it is ended before the
    // window goes.
    if (ui::CurrentDragSource() == &piece) ui::ReleaseDrag();
    boards.erase(std::remove(boards.begin(), boards.end(), this), boards.end());
}

void BoardWindow::Draw() {
    ui::FrameWindow::Draw();
    for (int32_t row = 0; row < kBoardSize; ++row)
        for (int32_t column = 0; column < kBoardSize; ++column) {
            const int32_t cell = CellIndex(column, row);
            const uint8_t kind = kinds[cell];
            // Only the single and double kinds are drawn; other kind values show nothing.
            if (kind != kSingle && kind != kDouble) continue;
            const int32_t picture = kPieceBasePicture + colours[cell];
            const int32_t x = SquareX(column), y = SquareY(row);
            ui::DrawBlit(x, y - kPieceLift, kPieceWidth, kPieceHeight, 0, 0, kBoardBank, picture, ui::kBlitKeyed, 0);
            // A double piece adds a second copy, raised by kDoubleLift.
            if (kind == kDouble)
                ui::DrawBlit(x, y - kDoubleLift, kPieceWidth, kPieceHeight, 0, 0, kBoardBank, picture, ui::kBlitKeyed, 0);
        }
}

bool BoardWindow::HandleEvent(int32_t code, int32_t& x, int32_t& y, int32_t& detail, int32_t& rightHeld, bool localize) {
    if (!ui::FrameWindow::HandleEvent(code, x, y, detail, rightHeld, localize)) return false;
    const bool dragging = ui::CurrentDragSource() != nullptr;
    // Only presses, and drops while a drag is under way, go further.
    if (code != ui::kMouseDown && !(code == ui::kItemDrop && dragging)) return true;
    int32_t column = 0, row = 0;
    if (!CellAt(x, y, &column, &row)) return true;
    if (code == ui::kMouseDown) {
        // Pressing an empty cell starts no drag.
        if (kinds[CellIndex(column, row)] == kEmpty) return true;
        piece.column = column;
        piece.row = row;
        piece.BeginDrag();
        ui::SetHandled(true);
        return true;
    }
    // A drop on the board is this window's in every case; only its own piece, still on its cell,
    // put on another cell, makes a move report.
    ui::SetHandled(true);
    ui::DragSource* source = ui::CurrentDragSource();
    // A drag from another board, or any other drag source, is claimed here but sends nothing.
    if (source->GetDragId() != kPieceDragId || source != &piece) return true;
    // A server message may have emptied the source cell while the piece was being dragged.
    if (kinds[CellIndex(piece.column, piece.row)] == kEmpty) return true;
    if (column == piece.column && row == piece.row) return true;
    // The report holds bytes 0 and 1 as the little-endian window id, byte 2 as 0, then the from
    // column and row and the to column and row. For id 0x0102 moving from (2,5) to (3,4), it is 02
    // 01 00 02 05 03 04.
    uint8_t report[kMoveReportBytes] = {};
    protocol::WriteLe16(static_cast<uint32_t>(windowId), report);
    report[2] = 0;
    report[3] = static_cast<uint8_t>(piece.column);
    report[4] = static_cast<uint8_t>(piece.row);
    report[5] = static_cast<uint8_t>(column);
    report[6] = static_cast<uint8_t>(row);
    protocol::SendPacket(protocol::channel::kBoardMessage, sizeof report, report);
    return true;
}

bool BoardWindow::TakeMessage(const uint8_t* data, size_t length) {
    if (length == 0) return false;
    // Byte 0 selects the message type, and the bytes after it are its operands.
    const uint8_t* in = data + 1;
    const size_t available = length - 1;
    // Checks that count operand bytes are present and that each one is a valid coordinate.
    auto cells = [&](size_t count) {
        if (available < count) return false;
        for (size_t i = 0; i < count; ++i)
            if (!InBoard(in[i])) return false;
        return true;
    };
    switch (data[0]) {
        case kTextMessage:
            // All the remaining bytes become the status text.
            protocol::AddStatusLine(std::string(reinterpret_cast<const char*>(in), available));
            return true;
        case kMovePiece: {
            if (!cells(4)) return false;
            // The operands are the from column and row, then the to column and row; the piece's
            // kind and colour are copied to the target.
            const int32_t from = CellIndex(in[0], in[1]), to = CellIndex(in[2], in[3]);
            kinds[to] = kinds[from];
            colours[to] = colours[from];
            // A move onto its own square leaves the piece where it is.
            if (from != to) kinds[from] = kEmpty;
            return true;
        }
        case kRemovePiece:
            if (!cells(2)) return false;
            kinds[CellIndex(in[0], in[1])] = kEmpty;
            return true;
        case kSetKind:
            // A third byte, the new kind, follows the two coordinates and is stored without a
            // range check.
            if (available < 3 || !cells(2)) return false;
            kinds[CellIndex(in[0], in[1])] = in[2];
            return true;
        case kSetPiece: {
            // The operands are the colour, the kind, then the column and row; only the coordinates
            // are range-checked.
            if (available < 4 || !InBoard(in[2]) || !InBoard(in[3])) return false;
            const int32_t cell = CellIndex(in[2], in[3]);
            colours[cell] = in[0];
            kinds[cell] = in[1];
            return true;
        }
        case kWholeBoard:
            // All kinds come first, then all colours, kCellCount bytes each.
            if (available < 2 * kCellCount) return false;
            std::copy(in, in + kCellCount, kinds);
            std::copy(in + kCellCount, in + 2 * kCellCount, colours);
            return true;
        default: return false;
    }
}

const std::vector<BoardWindow*>& BoardWindows() { return boards; }

BoardWindow* FindBoard(int32_t windowId) {
    for (BoardWindow* window : boards)
        if (window->windowId == windowId && !window->closePending) return window;
    return nullptr;
}

void HandleBoardWindow(const uint8_t* payload, size_t length) {
    if (length == 0) return;
    uint32_t id = 0;
    size_t size = 0;
    if (payload[0] == kOpenBoard) {
        // Byte 1 is the game type, and the packed id starts at byte 2; a type not listed in
        // kGameTypes opens nothing.
        if (length < 2 || !protocol::ReadPacked15(payload + 2, length - 2, &id, &size)) return;
        const uint8_t type = payload[1];
        if (std::find(std::begin(kGameTypes), std::end(kGameTypes), type) == std::end(kGameTypes)) return;
        ui::Window* desktop = ui::GetDesktop();
        if (desktop == nullptr) return;
        // A second window with an id already open is made all the same; lookups find the older one.
        new BoardWindow(desktop, type, static_cast<int32_t>(id));
    } else if (payload[0] == kCloseBoard) {
        if (!protocol::ReadPacked15(payload + 1, length - 1, &id, &size)) return;
        if (BoardWindow* window = FindBoard(static_cast<int32_t>(id))) ui::Close(window);
    }
}

void HandleBoardMessage(const uint8_t* payload, size_t length) {
    uint32_t id = 0;
    size_t size = 0;
    // The payload starts with the packed board id, and size is the number of bytes it took; the
    // rest goes to the board.
    if (!protocol::ReadPacked15(payload, length, &id, &size)) return;
    BoardWindow* window = FindBoard(static_cast<int32_t>(id));
    if (window == nullptr) return;
    window->TakeMessage(payload + size, length - size);
}

void RegisterBoardChannels() {
    // Binds both channels to the wrappers above, which forward to the two handlers.
    protocol::RegisterChannelHandler(protocol::channel::kBoardWindow, BoardWindowChannel);
    protocol::RegisterChannelHandler(protocol::channel::kBoardMessage, BoardMessageChannel);
}

}  // namespace board
