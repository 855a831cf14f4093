// The table of the twenty best scores in its text file: 40 lines, a name and a score per
// entry, each line ended by carriage return and line feed.
#pragma once

#include <string>

#include "state/game.h"

namespace dalvo {

// True when the name is not empty and the file opens for reading and writing.
bool FileExists(const std::string& name);
// Reads entries 1-20 from the file, or creates the file from them when it is missing.
void LoadHighScores(Game& game);
// Writes entries 1-20 to the file.
void SaveHighScores(Game& game);

}  // namespace dalvo
