// The table of the twenty best scores in its text file: 40 lines, a name and a score per
// entry, each line ended by carriage return and line feed (see table_text.h). The file is
// opened, locked and read in one go (locked_file.h), and what was found decides the rest.
#pragma once

#include "state/game.h"

namespace dalvo {

// Reads entries 1-20 from the file, or creates the file from them when it is missing. A
// file that cannot be read, or holds no table, ends the program; nothing is written then.
void LoadHighScores(Game& game);

// Saves a finished game at once, before any screen shows its players' places. What the
// file holds now is kept: the table it holds, with every entry of the table this copy
// loaded that is no longer in it, the players this player's earlier games had to keep
// aside and this game's players entered by the merge's rules. Wherever the table cannot be
// written (the file in use by another program for more than a few seconds, a link another
// user made, a file made unreadable or unwritable, a FIFO or a directory put in its place,
// a failed write), this game's players are kept aside for the player's next game instead
// (unsaved_players.h), and the save returns: it never ends the program. A damaged table is
// copied aside and replaced by the one this copy loaded. What the player should know of it
// is told by SaveHighScores.
void SaveFinishedGame(Game& game);

// The save after the top-twenty screen: the same save, which writes only where the file
// does not hold the table already (it changed since the last save, or the file did), then
// tells below the screen what the saves had to say of the file.
void SaveHighScores(Game& game);

}  // namespace dalvo
