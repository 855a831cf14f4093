// The players of a finished game whose save could not write the table (another program
// held the file's lock too long, or the file could not be read or held no table) wait in a
// file of the player's own beside it, "3dviscor.dat.unsaved-UID": a table of the file's
// form, of this player's games only. The player's next save enters them into the table and
// removes that file.
#pragma once

#include <string>
#include <vector>

#include "highscores/merge.h"
#include "state/game.h"

namespace dalvo {

// The name of the player's file of unsaved players, beside the table.
std::string UnsavedPlayersName(const Game& game);
// Enters `players` into the file of this player's unsaved players, made if need be (never
// through a link, never someone else's). Returns its name, or "" when it could not be
// written.
std::string KeepPlayersAside(Game& game, const std::vector<TableEntry>& players);

// The players this player's earlier games kept aside (none when there is no such file of
// the player's own).
std::vector<TableEntry> UnsavedPlayers(Game& game);
// Removes the file of unsaved players, once the table holds them.
void ForgetUnsavedPlayers(Game& game);

}  // namespace dalvo
