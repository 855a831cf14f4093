/*
 * Wipes the shared record field by field instead of assigning a fresh GameState, so that fields
 * not named here keep their values.
 */
#include "state/game_state.h"

namespace dalvo {

void ResetGameState(GameState& state) {
  state.AbortToMenu = false;
  // Covers all 24 merge entries, not just the 20 stored, so no name or score from an earlier merge
  // lingers in the last four.
  for (int entry = 1; entry <= kMergeEntries; ++entry) {
    state.HighScoreNames[entry] = kBlankHighScoreName;
    state.HighScores[entry] = 0;
  }
  state.QuitRequested = false;
  state.KeptOffTable.Fill(false);
  state.SortBuffer.Fill(0);
  for (int player = 1; player <= kPlayers; ++player) {
    for (int die = 1; die <= kDice; ++die) state.Dice[die][player] = 0;
  }
  for (int cell = 1; cell <= kCells; ++cell) {
    for (int player = 1; player <= kPlayers; ++player) {
      state.ScoreGrid[player][cell] = 0;
      state.CellUsed[player][cell] = false;
    }
  }
  for (int player = 1; player <= kPlayers; ++player) {
    for (int column = 1; column <= kColumns; ++column) {
      state.TopTotal[column][player] = 0;
      state.BottomTotal[column][player] = 0;
      state.TopBonus[column][player] = 0;
      state.ColumnTotal[column][player] = 0;
      state.CombinedTotal[column][player] = 0;
    }
  }
}

}  // namespace dalvo
