// What the top-twenty screen says: every shown entry in order, place, name and score.
#pragma once

#include "state/game.h"

namespace dalvo {

void SayTopTwenty(Game& game);

}  // namespace dalvo
