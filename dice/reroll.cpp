#include "dice/reroll.h"

#include "console/colours.h"
#include "console/keys.h"
#include "dice/dice_display.h"
#include "dice/dice_text.h"
#include "dice/roll_speech.h"
#include "dice/rolling.h"
#include "state/playing_screen.h"

namespace dalvo {

namespace {

constexpr int kRerollPromptColumn = 6;

// Yellow digits 1-5 in the middle of each die's bottom border.
void DrawLabels(Game& game) {
  game.console.SetColours(kYellow, kBlue);
  for (int die = 1; die <= kDice; ++die) {
    game.console.PlaceCursor(DieColumnOf(die) + 2, RollNumberRow(game.state));
    game.console.WriteChar(static_cast<std::uint8_t>('0' + die));
  }
}

void AskCoach(Game& game, CoachRequest::Moment moment, const RerollMarks& marks) {
  if (game.coach) game.coach(game, CoachRequest{.moment = moment, .marks = marks});
}

// Marks the dice with digits 1-5 until ENTER (true) or ESC (false).
bool SelectDice(Game& game, RerollMarks& marks) {
  Console& console = game.console;
  for (;;) {
    const std::uint8_t key = console.ReadKey();
    if (key == kKeyCoach) AskCoach(game, CoachRequest::Moment::kReroll, marks);
    if (key >= '1' && key <= '5') {
      const int die = key - '0';
      marks[die] = marks[die] == 1 ? 0 : 1;
      ShowMark(game, marks, die);
      SayMarks(game, marks, die);
    } else if (key == kKeyEscape || (key == kKeyAbandon && console.StillScreens())) {
      AskCoach(game, CoachRequest::Moment::kClosed, marks);
      return false;
    } else if (key == kKeyEnter) {
      AskCoach(game, CoachRequest::Moment::kClosed, marks);
      return true;
    }
  }
}

}  // namespace

void ShowMark(Game& game, const RerollMarks& marks, int die) {
  Console& console = game.console;
  DrawDieFrame(game, die, marks[die] == 1);
  if (console.ForScreenReaders()) {
    WriteMarksAsText(game, marks);
    console.Focus(DieTextColumn(die), DiceTextRow(game.state));  // on the die's face
  } else {
    // The cursor stands on the die's label, the number just pressed.
    console.Focus(DieColumnOf(die) + 2, RollNumberRow(game.state));
  }
}

void ShowRerollSelection(Game& game) {
  GameState& state = game.state;
  Console& console = game.console;
  DrawLabels(game);
  console.PlaceCursor(kRerollPromptColumn, PromptRow(state));
  console.SetBackground(kLightGrey);
  console.Write("Select Dice to re-roll");
  console.SetColours(kYellow, kBlack);
  console.Focus(kRerollPromptColumn, PromptRow(state));
  if (console.ForScreenReaders()) WriteMarksAsText(game, RerollMarks{});
}

void RerollDice(Game& game) {
  Console& console = game.console;
  ShowRerollSelection(game);
  SayRerollPrompt(game);
  RerollMarks marks;
  console.SetTeller(kKeyTellDice, [&game, &marks] { return TellDice(game.state, &marks); });
  const bool chosen = SelectDice(game, marks);
  console.SetTeller(kKeyTellDice, [&game] { return TellDice(game.state, nullptr); });
  if (!chosen) {
    // The game is abandoned: the labels, the prompt and any black frames stay as they are.
    game.state.AbortToMenu = true;
    console.Say("Game abandoned.");
    return;
  }
  ThrowMarkedDice(game, marks);
}

void ThrowMarkedDice(Game& game, const RerollMarks& marks) {
  GameState& state = game.state;
  Console& console = game.console;
  for (int die = 1; die <= kDice; ++die) {
    if (marks[die] == 1) state.Die(die) = 0;
  }
  // With a screen reader or speech the throw is drawn once, at its end: no frames to chase.
  const bool frames = !console.StillScreens();
  if (frames) DrawAllDice(game);  // every box white again, the labels gone, the marked dice empty
  for (int die = 1; die <= kDice; ++die) {
    if (marks[die] != 1) continue;
    const int clicks = Random(game, 10) + 4;
    for (int i = 0; i < clicks; ++i) {
      RollDie(game, die);
      DiceClick(game);
    }
    if (frames) DrawAllDice(game);
  }

  // ENTER with nothing marked still counts as a roll.
  ++state.RollNumber;
  console.PlaceCursor(kCounterColumn, RollNumberRow(state));
  console.SetColours(kYellow, kBlack);
  console.WriteNumber(state.RollNumber);

  if (state.SortDiceOption > 0) SortDice(game);
  DrawAllDice(game);
  if (console.ForScreenReaders()) WriteDiceAsText(game);
  SayThrow(game);  // the faces as the screen shows them, before the last roll's sorting
  // The scoring needs ascending dice after the last re-roll; with sorting off the screen
  // keeps the order thrown.
  if (state.RollNumber == 3) SortDice(game);
}

}  // namespace dalvo
