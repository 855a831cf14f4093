// The table of the twenty best scores in its text file: 40 lines, a name and a score per
// entry, each line ended by carriage return and line feed.
#pragma once

#include <string>

#include "highscores/file_error.h"
#include "state/game.h"

namespace dalvo {

// True when the name is not empty and the file opens for reading and writing.
bool FileExists(const std::string& name);
// Reads entries 1-20 from the file, or creates the file from them when it is missing.
void LoadHighScores(Game& game);
// Writes entries 1-20 to the file. When another copy of the game has saved its own game
// since this copy's load, this game's players are entered into that table instead.
void SaveHighScores(Game& game);

}  // namespace dalvo
