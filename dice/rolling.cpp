#include "dice/rolling.h"

#include "dice/dice_display.h"

namespace dalvo {

namespace {

constexpr int kClickHertz = 400;
constexpr int kClickMilliseconds = 2;
constexpr int kClickGapMilliseconds = 50;

}  // namespace

void RollDie(Game& game, int die) {
  game.state.Die(die) = static_cast<Integer>(Random(game, 6) + 1);
}

void RollAllDice(Game& game) {
  for (int die = 1; die <= kDice; ++die) RollDie(game, die);
  if (game.state.SortDiceOption > 0) SortDice(game);
  // With a screen reader or speech the caller draws the throw once, after its last frame.
  if (!game.console.StillScreens()) DrawAllDice(game);
  DiceClick(game);
}

void SortDice(Game& game) {
  GameState& state = game.state;
  for (int pass = 1; pass <= kDice; ++pass) {
    // Die 5 is the pick unless one of dice 1..4 holds the smallest value; a taken die holds
    // 9, above every face, so it is never picked while an untaken die remains.
    int pick = kDice;
    for (int candidate = 1; candidate < kDice; ++candidate) {
      bool smallest = true;
      for (int other = 1; other <= kDice; ++other) {
        if (other != candidate && state.Die(candidate) > state.Die(other)) smallest = false;
      }
      if (smallest) pick = candidate;
    }
    state.SortBuffer[pass] = state.Die(pick);
    state.Die(pick) = kTakenDie;
  }
  for (int die = 1; die <= kDice; ++die) state.Die(die) = state.SortBuffer[die];
}

void DiceClick(Game& game) {
  game.console.ToneOn(kClickHertz);
  game.console.Delay(kClickMilliseconds);
  game.console.ToneOff();
  game.console.Delay(kClickGapMilliseconds);
}

}  // namespace dalvo
