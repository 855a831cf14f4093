// A finished game's grand totals entering the high-score table, best first, and any other
// entries entered by the same rules.
#pragma once

#include <string>
#include <vector>

#include "state/game_state.h"

namespace dalvo {

struct TableEntry {
  std::string name;
  Integer score = 0;
  bool operator==(const TableEntry&) const = default;
};

// Enters the grand totals of the players in `state` into its high-score table.
void MergeHighScores(GameState& state);

// Enters `newcomers` into the table of `state` by the same rules: by score, best first, an
// equal score below the entries already there and below the newcomers given before it.
void EnterIntoTable(GameState& state, const std::vector<TableEntry>& newcomers);

// The players of `state` with their grand totals, in player order, but those kept off the
// table.
std::vector<TableEntry> PlayerEntries(const GameState& state);
// Entries 1-20 of the table of `state`.
std::vector<TableEntry> TableEntries(const GameState& state);

}  // namespace dalvo
