/*
 * Builds the sentences for the stages of a computer's turn and hands them to the console, doing
 * nothing unless it is speaking. Names, dice and the pending wildcard are read at the moment of
 * the call, so the caller must speak before the step that alters them.
 */
#include "flow/computer_speech.h"

#include <string>

#include "scorecard/placement_speech.h"

namespace dalvo {

namespace {

const std::string& NameOfCurrentPlayer(const Game& game) {
  return game.state.PlayerNames[game.state.CurrentPlayer].str();
}

// "1, 4 and 5".
std::string ListedWithAnd(const std::string& items) {
  // Only the last separator is replaced; a single item has none and comes back unchanged, as does
  // an empty list.
  const std::size_t last = items.rfind(", ");
  return last == std::string::npos ? items
                                   : items.substr(0, last) + " and " + items.substr(last + 2);
}

}  // namespace

void SayComputerTurnStart(Game& game) {
  if (!game.console.Speaking()) return;
  game.console.Say(NameOfCurrentPlayer(game) + ", turn " + std::to_string(game.state.TurnNumber) +
                   " of " + std::to_string(kTurns) + ".");
}

void SayComputerKeeps(Game& game, const RerollMarks& marks) {
  if (!game.console.Speaking()) return;
  std::string kept;
  std::string thrown;
  for (int die = 1; die <= kDice; ++die) {
    std::string& list = marks[die] == 1 ? thrown : kept;
    // Thrown dice are named by position, kept ones by face: 6 2 6 6 1 with dice 2 and 5 marked
    // gives "keeps 6, 6 and 6 and throws dice 2 and 5 again".
    list +=
        (list.empty() ? "" : ", ") + std::to_string(marks[die] == 1 ? die : game.state.Die(die));
  }
  std::string text = NameOfCurrentPlayer(game);
  if (thrown.empty()) {
    text += " keeps all five dice.";
  } else if (kept.empty()) {
    text += " throws all five dice again.";
  } else {
    // Positions are single digits, so a length of 1 means exactly one die.
    text += " keeps " + ListedWithAnd(kept) + " and throws " +
            (thrown.size() == 1 ? "die " : "dice ") + ListedWithAnd(thrown) + " again.";
  }
  game.console.Say(text);
}

void SayComputerPlaces(Game& game, int cell) {
  if (!game.console.Speaking()) return;
  game.console.Say(
      NameOfCurrentPlayer(game) +
      (game.state.WildcardPending ? " places the wildcard in " : " places the roll in ") +
      CellName(cell) + ".");
}

void SayComputerHandOver(Game& game) {
  const GameState& state = game.state;
  if (!game.console.Speaking()) return;
  // Wraps after the last player: of three, player 2 is followed by 3, and player 3 by 3 % 3 + 1 =
  // 1.
  const int next = state.CurrentPlayer % state.PlayerCount + 1;
  const std::string& name = state.PlayerNames[next].str();
  game.console.Say(NameOfCurrentPlayer(game) + " is done; " +
                   (name.empty() ? "player " + std::to_string(next) : name) + " is next.");
}

}  // namespace dalvo
