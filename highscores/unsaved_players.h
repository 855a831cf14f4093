// The players of a finished game whose save could not write the table wait for the
// player's next save there, in a file of the player's own: "unsaved-HASH" in the player's
// state directory (console/state_directory.h), where HASH stands for where the table is.
// Its first line names that table, the rest is a table of the file's form, of this
// player's games only. Nobody else may create, link, fill or remove it, whatever they put
// in the table's directory. The player's copies of the game take turns through a lock (a
// file "unsaved-HASH.lock" beside it) held from the reading to the removal, so players
// that one copy keeps aside while another saves are never removed unentered.
#pragma once

#include <string>
#include <vector>

#include "console/state_directory.h"
#include "highscores/merge.h"
#include "state/game.h"

namespace dalvo {

class UnsavedPlayersFile {
 public:
  // Where the player has a file kept for the table at `table_identity`, waits for its lock
  // and reads its players. A file that holds no such table is moved aside ("unsaved-HASH.damaged"),
  // and the player is told below the top twenty.
  UnsavedPlayersFile(Game& game, const std::string& table_identity);
  ~UnsavedPlayersFile();
  UnsavedPlayersFile(const UnsavedPlayersFile&) = delete;
  UnsavedPlayersFile& operator=(const UnsavedPlayersFile&) = delete;

  // The players kept aside by earlier games (none where there is no file).
  const std::vector<TableEntry>& players() const { return players_; }
  // Enters `players` into the file, made if need be, by a whole new copy given its name.
  // False where they could not be kept.
  bool Keep(const std::vector<TableEntry>& players);
  // Removes the file, once the table holds its players.
  void Forget();

 private:
  bool Lock();
  void Read();
  void MoveAside();

  Game& game_;
  StateDirectory directory_;
  std::string name_;
  std::string header_;
  int lock_ = -1;
  bool present_ = false;        // the file is there, read
  bool damaged_stays_ = false;  // damaged, and it could not be moved aside
  GameState table_;
  std::vector<TableEntry> players_;
};

}  // namespace dalvo
