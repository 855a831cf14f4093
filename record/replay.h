// Plays a recorded game again, from the question for the number of players to its end,
// through the game's own operations on the replay device.
#pragma once

#include "record/record_format.h"
#include "record/replay_device.h"
#include "state/game.h"

namespace dalvo {

// Sets the game up as the recorded one started (the seed and the draws before it, the
// sorting, the score table, the keys typed ahead), plays it with `replay` watching, and
// ends the program with the replay's verdict. The score file is neither read nor written.
[[noreturn]] void ReplayRecordedGame(Game& game, ReplayDevice& replay, const ParsedRecord& record);

}  // namespace dalvo
