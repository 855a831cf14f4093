// A finished game's grand totals entering the high-score table, best first.
#pragma once

#include "state/game.h"

namespace dalvo {

void MergeHighScores(Game& game);

}  // namespace dalvo
