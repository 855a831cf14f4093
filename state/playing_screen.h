// Where the playing screen puts what the turn, the re-roll and the placement share, laid
// out from BaseRow (8 during a game): the player's name, the dice in rows BaseRow to
// BaseRow + 4, the turn and roll counters beside them, and the prompt line below.
#pragma once

#include "state/game_state.h"

namespace dalvo {

// BaseRow during a game; player entry moves it, and the game's first screens set it back.
inline constexpr Integer kPlayingBaseRow = 8;
inline constexpr int kNameColumn = 1;
inline constexpr int kNameRow = 6;
// "Turn", "Roll" and their numbers.
inline constexpr int kCounterColumn = 32;

inline int TurnLabelRow(const GameState& state) {
  return state.BaseRow;
}
inline int TurnNumberRow(const GameState& state) {
  return state.BaseRow + 1;
}
inline int RollLabelRow(const GameState& state) {
  return state.BaseRow + 3;
}
// Also the row of the dice's bottom borders, which hold the re-roll's labels.
inline int RollNumberRow(const GameState& state) {
  return state.BaseRow + 4;
}
// The one line for what the player is asked to do next.
inline int PromptRow(const GameState& state) {
  return state.BaseRow + 8;
}

}  // namespace dalvo
