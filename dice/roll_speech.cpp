/*
 * Builds the spoken sentences about dice from the current game state, so each must be called after
 * the change it reports.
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
  // Without speech the sentence isn't built at all.
  if (!game.console.Speaking()) return;
  game.console.Say("Roll " + std::to_string(game.state.RollNumber) + ": " +
                   FacesAsNumbers(game.state) + ".");
}

void SayRerollPrompt(Game& game) {
  game.console.Say("Select dice to re-roll with 1 to 5, ENTER throws them.");
}

// `marks` already holds the new state of `die`. With dice 2 and 5 marked and die 5 showing 3, this
// says "Die 5, a 3, marked. Marked: 2 5."
void SayMarks(Game& game, const OneBased<Integer, kDice>& marks, int die) {
  if (!game.console.Speaking()) return;
  std::string marked;
  for (int d = 1; d <= kDice; ++d) {
    if (marks[d] != 1) continue;
    marked += marked.empty() ? "" : " ";
    marked += std::to_string(d);
  }
  game.console.Say("Die " + std::to_string(die) + ", a " + std::to_string(game.state.Die(die)) +
                   (marks[die] == 1 ? ", marked." : ", unmarked.") +
                   (marked.empty() ? " None marked." : " Marked: " + marked + "."));
}

}  // namespace dalvo
