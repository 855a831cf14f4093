// A computer player's turn, played on the person's screens one readable step at a time: the
// throw, the dice it throws again marked before they roll, the highlight walking to the
// cell it chooses. Any key hurries the rest of the turn; ESC abandons the game.
#pragma once

#include <cstdint>
#include <vector>

#include "state/game.h"

namespace dalvo {

inline constexpr int kDefaultComputerPace = 600;
inline constexpr int kDefaultSpokenComputerPace = 2000;

// Returns false when ESC abandoned the game (AbortToMenu is then set).
bool PlayComputerTurn(Game& game);

// The arrows' scan codes that walk the highlight from `from` to `to` by a shortest way.
std::vector<std::uint8_t> HighlightWalk(int from, int to);

}  // namespace dalvo
