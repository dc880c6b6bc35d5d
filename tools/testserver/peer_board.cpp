// The board opponent: a game of draughts on board window 300. The character plays the light pieces
// (colour 0, rows 5-7, moving up), the peer the dark ones (colour 1, rows 0-2, moving down). Each
// legal move report is answered with that move (a capture also removes the jumped piece, the far row
// crowns), then one move of the peer's own; an illegal one gets a text. After the character's last
// move, or when a side cannot move, a closing text and, a few seconds later, the window's close.
//
// Script lines:
//   board [moves]         open the board when the character says a chat line with "draughts" in it;
//                         the game ends after this many moves of the character (default 3)
//   board-after <ms>      open it this long after the character enters instead
#include <sstream>

#include "peer_internal.h"
#include "peer_village.h"

namespace testserver {

struct BoardSession {
    uint32_t enteredMs = 0;
    bool opened = false;
    bool over = false;
    uint32_t closeAtMs = 0;  // when the ended game's window closes
    bool closed = false;
    int movesMade = 0;
    uint8_t kinds[64] = {};
    uint8_t colours[64] = {};
};

namespace {

constexpr uint8_t kOpenCloseChannel = 241, kBoardChannel = 242, kChatChannel = 1;
constexpr uint32_t kBoardId = 300;
constexpr uint8_t kGameType = 1;
constexpr uint8_t kLight = 0, kDark = 1;
constexpr uint8_t kMove = 2, kRemove = 3, kSetKind = 6, kText = 0, kWholeBoard = 150;

int Cell(int column, int row) { return column * 8 + row; }
bool OnBoard(int column, int row) { return column >= 0 && column < 8 && row >= 0 && row < 8; }

Bytes BoardMessage(uint8_t type, std::initializer_list<uint8_t> data) {
    Bytes out;
    PutPacked15(out, kBoardId);
    out.push_back(type);
    out.insert(out.end(), data);
    return out;
}

void SendText(TestPeer* peer, Session* session, const std::string& text) {
    Bytes out;
    PutPacked15(out, kBoardId);
    out.push_back(kText);
    out.insert(out.end(), text.begin(), text.end());
    SendToSession(peer, session, kBoardChannel, out);
}

struct Move {
    int fromColumn, fromRow, toColumn, toRow;
    bool capture;
};

// Whether a piece of `colour` may go from one cell to the other: one step diagonally forward onto an
// empty cell, or two over an opposing piece; crowned pieces go both ways.
bool Legal(const BoardSession& b, uint8_t colour, const Move& m, bool* capture) {
    if (!OnBoard(m.fromColumn, m.fromRow) || !OnBoard(m.toColumn, m.toRow)) return false;
    const int from = Cell(m.fromColumn, m.fromRow), to = Cell(m.toColumn, m.toRow);
    if (b.kinds[from] == 0 || b.colours[from] != colour || b.kinds[to] != 0) return false;
    const int forward = colour == kLight ? -1 : 1;
    const int dc = m.toColumn - m.fromColumn, dr = m.toRow - m.fromRow;
    const bool crowned = b.kinds[from] == 2;
    if ((dc == 1 || dc == -1) && (dr == forward || (crowned && dr == -forward))) {
        *capture = false;
        return true;
    }
    if ((dc == 2 || dc == -2) && (dr == 2 * forward || (crowned && dr == -2 * forward))) {
        const int middle = Cell(m.fromColumn + dc / 2, m.fromRow + dr / 2);
        if (b.kinds[middle] != 0 && b.colours[middle] != colour) {
            *capture = true;
            return true;
        }
    }
    return false;
}

// Carries a legal move out and tells the client; returns what happened.
std::string Apply(TestPeer* peer, Session* session, BoardSession& b, const Move& m) {
    const int from = Cell(m.fromColumn, m.fromRow), to = Cell(m.toColumn, m.toRow);
    const uint8_t colour = b.colours[from];
    b.kinds[to] = b.kinds[from];
    b.colours[to] = colour;
    b.kinds[from] = 0;
    SendToSession(peer, session, kBoardChannel,
                  BoardMessage(kMove, {static_cast<uint8_t>(m.fromColumn), static_cast<uint8_t>(m.fromRow),
                                       static_cast<uint8_t>(m.toColumn), static_cast<uint8_t>(m.toRow)}));
    std::string note = "(" + std::to_string(m.fromColumn) + "," + std::to_string(m.fromRow) + ")->(" +
                       std::to_string(m.toColumn) + "," + std::to_string(m.toRow) + ")";
    if (m.capture) {
        const int mc = (m.fromColumn + m.toColumn) / 2, mr = (m.fromRow + m.toRow) / 2;
        b.kinds[Cell(mc, mr)] = 0;
        SendToSession(peer, session, kBoardChannel,
                      BoardMessage(kRemove, {static_cast<uint8_t>(mc), static_cast<uint8_t>(mr)}));
        note += " capturing (" + std::to_string(mc) + "," + std::to_string(mr) + ")";
    }
    const int farRow = colour == kLight ? 0 : 7;
    if (m.toRow == farRow && b.kinds[to] == 1) {
        b.kinds[to] = 2;
        SendToSession(peer, session, kBoardChannel,
                      BoardMessage(kSetKind, {static_cast<uint8_t>(m.toColumn), static_cast<uint8_t>(m.toRow), 2}));
        note += ", crowned";
    }
    return note;
}

// The first legal move of a colour, captures first; false when it has none.
bool FindMove(const BoardSession& b, uint8_t colour, Move* found) {
    for (int pass = 0; pass < 2; ++pass)
        for (int column = 0; column < 8; ++column)
            for (int row = 0; row < 8; ++row)
                for (int dc : {-1, 1})
                    for (int dr : {-1, 1}) {
                        const int step = pass == 0 ? 2 : 1;
                        Move m{column, row, column + dc * step, row + dr * step, false};
                        bool capture = false;
                        if (Legal(b, colour, m, &capture) && capture == (pass == 0)) {
                            m.capture = capture;
                            *found = m;
                            return true;
                        }
                    }
    return false;
}

constexpr uint32_t kCloseAfterMs = 2000;

void EndGame(TestPeer* peer, Session* session, BoardSession& b, const std::string& text) {
    b.over = true;
    b.closeAtMs = PeerNow(peer) + kCloseAfterMs;
    SendText(peer, session, text);
}

void OpenBoard(TestPeer* peer, Session* session, BoardSession& b) {
    b.opened = true;
    Bytes open{0, kGameType};
    PutPacked15(open, kBoardId);
    SendToSession(peer, session, kOpenCloseChannel, open);
    for (int column = 0; column < 8; ++column)
        for (int row = 0; row < 8; ++row) {
            if ((column + row) % 2 == 0 || (row > 2 && row < 5)) continue;
            b.kinds[Cell(column, row)] = 1;
            b.colours[Cell(column, row)] = row <= 2 ? kDark : kLight;
        }
    Bytes start;
    PutPacked15(start, kBoardId);
    start.push_back(kWholeBoard);
    start.insert(start.end(), std::begin(b.kinds), std::end(b.kinds));
    start.insert(start.end(), std::begin(b.colours), std::end(b.colours));
    SendToSession(peer, session, kBoardChannel, start);
    AppendLog(peer, session, 0, {}, "board: window " + std::to_string(kBoardId) + " opened with the start position");
}

}  // namespace

void StartBoard(TestPeer* peer, Session* session) {
    if (!peer->options.board.on) return;
    session->boardGame = std::make_shared<BoardSession>();
    session->boardGame->enteredMs = PeerNow(peer);
}

void ServiceBoard(TestPeer* peer, Session* session, uint32_t now) {
    if (!session->boardGame) return;
    BoardSession& b = *session->boardGame;
    if (b.over && !b.closed && static_cast<int32_t>(now - b.closeAtMs) >= 0) {
        b.closed = true;
        Bytes close{1};
        PutPacked15(close, kBoardId);
        SendToSession(peer, session, kOpenCloseChannel, close);
        AppendLog(peer, session, 0, {}, "board: window " + std::to_string(kBoardId) + " closed");
    }
    const int64_t after = peer->options.board.openAfterMs;
    if (b.opened || after < 0 || now - b.enteredMs < static_cast<uint32_t>(after)) return;
    OpenBoard(peer, session, b);
}

std::string HandleBoardPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload) {
    if (!session->boardGame || channel != kBoardChannel) return "";
    BoardSession& b = *session->boardGame;
    if (payload.size() != 7 || payload[2] != 0) return "board: move report of the wrong form";
    const uint32_t id = payload[0] | payload[1] << 8;
    if (id != kBoardId || !b.opened || b.over) return "board: move report for no open board (" + std::to_string(id) + ")";
    Move m{payload[3], payload[4], payload[5], payload[6], false};
    std::string note = "board: move report (" + std::to_string(m.fromColumn) + "," + std::to_string(m.fromRow) +
                       ")->(" + std::to_string(m.toColumn) + "," + std::to_string(m.toRow) + ")";
    if (!Legal(b, kLight, m, &m.capture)) {
        SendText(peer, session, "That move is not allowed.");
        return note + ": illegal";
    }
    note += ": answered " + Apply(peer, session, b, m);
    ++b.movesMade;
    Move reply{};
    if (!FindMove(b, kDark, &reply)) {
        EndGame(peer, session, b, "You win: I cannot move.");
        return note + "; the peer cannot move, game over";
    }
    note += "; the peer moves " + Apply(peer, session, b, reply);
    Move any{};
    if (!FindMove(b, kLight, &any)) {
        EndGame(peer, session, b, "I win: you cannot move.");
        return note + "; the character cannot move, game over";
    }
    if (b.movesMade >= peer->options.board.moves) {
        EndGame(peer, session, b, "Good game! Let us call it a draw.");
        return note + "; game over after " + std::to_string(b.movesMade) + " moves";
    }
    return note;
}

bool HandleBoardChat(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload, std::string* note) {
    if (!session->boardGame || channel != kChatChannel) return false;
    BoardSession& b = *session->boardGame;
    const std::string text(payload.begin(), payload.end());
    if (b.opened || text.find("draughts") == std::string::npos) return false;
    OpenBoard(peer, session, b);
    *note = "board: asked for in chat";
    return true;
}

bool ApplyBoardScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    *recognised = word == "board" || word == "board-after";
    if (!*recognised) return true;
    int64_t value = 0;
    const bool given = static_cast<bool>(words >> value);
    if (word == "board" && given && (value < 1 || value > 100)) {
        if (error != nullptr) *error = "cannot read \"" + line + "\"";
        return false;
    }
    if (word == "board-after" && (!given || value < 0 || value > 3600000)) {
        if (error != nullptr) *error = "cannot read \"" + line + "\"";
        return false;
    }
    options->board.on = true;
    if (word == "board" && given) options->board.moves = static_cast<int>(value);
    if (word == "board-after") options->board.openAfterMs = value;
    return true;
}

}  // namespace testserver
