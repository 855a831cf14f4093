// The computer players' seats: after the people, each named by its number and level, and
// kept off the top twenty.
#pragma once

#include <string>

#include "state/game.h"

namespace dalvo {

// "Computer 2 (best)".
std::string ComputerName(int number, PlayLevel level);
// Seats the computers the command line asked for behind `people` persons, and sets
// PlayerCount; every seat of a person is cleared. Marks who is kept off the table: the
// computers, and every player of a game whose dice were fixed by a seed.
void SeatPlayers(Game& game, int people);
bool IsComputerTurn(const Game& game);

}  // namespace dalvo
