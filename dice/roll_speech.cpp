/*
 * Turns the current player's dice and the re-roll marks into sentences. The builders return plain
 * strings that the written dice rows share, so speech and screen agree. Faces are read at the
 * moment of the call, so a throw has to be announced before a later sort reorders the dice.
 */
#include "dice/roll_speech.h"

namespace dalvo {

std::string FacesAsNumbers(const GameState& state) {
  std::string faces;
  for (int die = 1; die <= kDice; ++die) {
    if (die > 1) faces.push_back(' ');
    faces += std::to_string(state.Die(die));
  }
  return faces;
}

void SayThrow(Game& game) {
  if (!game.console.Speaking()) return;
  game.console.Say("Roll " + std::to_string(game.state.RollNumber) + ": " +
                   FacesAsNumbers(game.state) + ".");
}

void SayRerollPrompt(Game& game) {
  game.console.Hint(
      "Select dice to re-roll with 1 to 5, ENTER throws them; ESC or Ctrl-X leaves the game.");
}

std::string MarkedDice(const OneBased<Integer, kDice>& marks) {
  std::string marked;
  for (int d = 1; d <= kDice; ++d) {
    if (marks[d] != 1) continue;
    marked += marked.empty() ? "" : " ";
    marked += std::to_string(d);
  }
  return marked.empty() ? "None marked." : "Marked: " + marked + ".";
}

std::string TellDice(const GameState& state, const OneBased<Integer, kDice>* marks) {
  // One face outside 1 to 6 is enough: BlankDice leaves zeros, as do marked dice not yet rethrown.
  for (int die = 1; die <= kDice; ++die) {
    if (state.Die(die) < 1 || state.Die(die) > 6) return "Not thrown yet.";
  }
  std::string text =
      "Roll " + std::to_string(state.RollNumber) + ": " + FacesAsNumbers(state) + ".";
  return marks != nullptr ? text + " " + MarkedDice(*marks) : text;
}

// Expects the mark already flipped: die 2 showing 3, marked beside die 5, gives "Die 2, a 3,
// marked. Marked: 2 5."
void SayMarks(Game& game, const OneBased<Integer, kDice>& marks, int die) {
  if (!game.console.Speaking()) return;
  game.console.Say("Die " + std::to_string(die) + ", a " + std::to_string(game.state.Die(die)) +
                   (marks[die] == 1 ? ", marked. " : ", unmarked. ") + MarkedDice(marks));
}

}  // namespace dalvo
