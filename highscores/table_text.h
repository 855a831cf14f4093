// The high-score table in the file's form: for each of entries 1-20 its name line, written
// in full, and its score line in decimal, every line ended by carriage return and line feed.
#pragma once

#include <string>

#include "state/game.h"

namespace dalvo {

// Entries 1-20 of `state` as the file holds them.
std::string TableText(const GameState& state);
// Reads entries 1-20 of `into` from the file at game.high_score_path; a failure to open,
// read or close it, or a score that is no number, ends the program.
void ReadTable(Game& game, GameState& into);

}  // namespace dalvo
