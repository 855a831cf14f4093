#include "dice/dice_text.h"

#include <string>

#include "console/colours.h"
#include "dice/roll_speech.h"

namespace dalvo {

namespace {

constexpr int kDiceTextColumn = 1;
// Wide enough to cover the longest line, and short of the counters' column.
constexpr std::size_t kDiceTextWidth = 30;
constexpr const char* kFacesLead = "Roll 1: ";

// Each line ends in a full stop: a reader reads the whole row, and the card's row labels
// right of it ("4", "4K") would run on into the last face or mark.
void WriteLine(Game& game, int row, std::string text) {
  text.resize(kDiceTextWidth, ' ');
  game.console.SetColours(kYellow, kBlack);
  game.console.WriteAt(kDiceTextColumn, row, text);
}

}  // namespace

int DiceTextRow(const GameState& state) {
  return state.BaseRow - 1;
}

int MarksTextRow(const GameState& state) {
  return state.BaseRow + 7;
}

int DieTextColumn(int die) {
  return kDiceTextColumn + static_cast<int>(std::char_traits<char>::length(kFacesLead)) +
         2 * (die - 1);
}

void WriteDiceAsText(Game& game) {
  GameState& state = game.state;
  WriteLine(game, DiceTextRow(state),
            "Roll " + std::to_string(state.RollNumber) + ": " + FacesAsNumbers(state) + ".");
  WriteLine(game, MarksTextRow(state), "");
}

void WriteMarksAsText(Game& game, const OneBased<Integer, kDice>& marks) {
  WriteLine(game, MarksTextRow(game.state), MarkedDice(marks));
}

}  // namespace dalvo
