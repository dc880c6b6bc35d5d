// A count of the frames the client has shown, for a watcher outside the process: with
// QUORIN_FRAME_COUNTER naming a file, the count is written there about once a second ("frames N"),
// so a soak run can tell a client that stopped drawing from one that is merely slow.
#pragma once

#include <cstdint>

namespace client {

// One frame was presented (the menu's or the game's).
void NoteFramePresented();
// Frames presented since the start.
uint64_t FramesPresented();

}  // namespace client
