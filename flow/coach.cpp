/*
 * Answers a player's request for advice during a re-roll or a placement. The engine's tables are
 * awaited first, then its advice is written into the coach rows, spoken, and paid for by flagging
 * the player's score as kept off the table. The coach_shown flag links calls: advice sets it, and
 * a closing request blanks the rows only while it is set.
 */
#include "flow/coach.h"

#include <cstdio>
#include <string>

#include "console/colours.h"
#include "flow/computer_moves.h"
#include "scorecard/placement_speech.h"
#include "strategy/strategy.h"

namespace dalvo {

namespace {

// "215.3".
std::string Expected(double points) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", points);
  return text;
}

// Cuts as well as pads, so a row is exactly kCoachWidth wide and covers what stood there; an empty
// string becomes the blank row that erases old advice.
std::string Padded(std::string text) {
  text.resize(kCoachWidth, ' ');
  return text;
}

// "1, 4 and 5".
std::string DiceListed(const RerollChoice& choice) {
  std::string listed;
  int count = 0, total = 0;
  // The total is needed beforehand to know which die is last: for 1, 4 and 5 the second gets ", "
  // and the third, where count equals total, gets " and ".
  for (int die = 1; die <= kDice; ++die) total += choice.reroll[die] ? 1 : 0;
  for (int die = 1; die <= kDice; ++die) {
    if (!choice.reroll[die]) continue;
    ++count;
    if (count > 1) listed += count == total ? " and " : ", ";
    listed += std::to_string(die);
  }
  return listed;
}

std::string RerollAdviceLine(const RerollChoice& best) {
  int thrown = 0;
  for (int die = 1; die <= kDice; ++die) thrown += best.reroll[die] ? 1 : 0;
  // None and all five are worded apart, so DiceListed only gets one to four dice here.
  if (thrown == 0) return "Coach: keep all five dice";
  if (thrown == kDice) return "Coach: throw all five again";
  return std::string("Coach: throw ") + (thrown == 1 ? "die " : "dice ") + DiceListed(best) +
         " again";
}

// Writes the rows, keeping the cursor and the colours of the screen that asked.
void DrawRows(Game& game, const std::string (&rows)[kCoachRows], bool notice) {
  Console& console = game.console;
  const Screen& screen = console.screen();
  // Cursor and colours are copied before the first write, because `screen` is a reference and the
  // writes below change what it reports.
  const int column = screen.TextCursorColumn(), row = screen.TextCursorRow();
  const int foreground = screen.Foreground(), background = screen.Background();
  const int first_row = console.ForScreenReaders() ? kScreenReaderCoachFirstRow : kCoachFirstRow;
  console.SetColours(kLightCyan, kBlack);
  for (int k = 0; k < kCoachRows; ++k) console.WriteAt(1, first_row + k, Padded(rows[k]));
  if (notice) console.WriteAt(1, kCoachNoticeRow, Padded("Coached: kept off the top twenty"));
  console.PlaceCursor(column, row);
  console.SetColours(foreground, background);
  // A screen reader reads the advice where the cursor is; the next key moves it on.
  if (console.ForScreenReaders() && !rows[0].empty()) console.Focus(1, first_row);
}

// Waits for the engine's tables, which it starts building now if nobody asked before.
void AwaitTables(Game& game) {
  Strategy& engine = EngineOf(game);
  if (engine.Ready()) return;
  const std::string rows[kCoachRows] = {"Coach: working out the odds...", "", ""};
  DrawRows(game, rows, false);
  game.console.Delay(0);  // shows the screen
  engine.Tables();        // blocks until the build, about a second, is done
}

}  // namespace

void AnswerCoach(Game& game, const CoachRequest& request) {
  GameState& state = game.state;
  const int player = state.CurrentPlayer;
  if (request.moment == CoachRequest::Moment::kClosed) {
    // SelectDice sends a closing request even when no advice was asked for; without this test the
    // blanks would overwrite whatever those rows hold.
    if (!game.coach_shown) return;
    game.coach_shown = false;
    const std::string blank[kCoachRows] = {"", "", ""};
    DrawRows(game, blank, false);
    return;
  }
  AwaitTables(game);
  std::string rows[kCoachRows];
  std::string spoken;
  if (request.moment == CoachRequest::Moment::kReroll) {
    RerollChoice chosen;
    for (int die = 1; die <= kDice; ++die) chosen.reroll[die] = request.marks[die] == 1;
    // The fourth argument is the number of rolls left: 2 after roll 1, 1 after roll 2.
    const RerollAdvice advice =
        AdviseRerolls(EngineOf(game), state, player, 3 - state.RollNumber, chosen);
    rows[0] = RerollAdviceLine(advice.best);
    rows[1] = "Best choice expects " + Expected(advice.best_expected);
    rows[2] = "Your choice expects " + Expected(advice.chosen_expected);
    spoken = rows[0] + ". The best choice can expect " + Expected(advice.best_expected) +
             " in the end; the dice you marked " + Expected(advice.chosen_expected) + ".";
  } else {
    const PlacementAdvice advice = AdvisePlacement(EngineOf(game), state, player, request.cell);
    rows[0] = "Coach: " + CellName(advice.best_cell);
    rows[1] = "Best choice expects " + Expected(advice.best_expected);
    // The expected value of the chosen cell is shown only where the cell accepts the roll; the
    // spoken text below makes the same distinction.
    rows[2] = advice.chosen_accepted ? "Your choice expects " + Expected(advice.chosen_expected)
                                     : "Your choice cannot take it";
    spoken = "Coach: " + CellName(advice.best_cell) + ". It can expect " +
             Expected(advice.best_expected) + " in the end; " + CellName(request.cell);
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) of `" " + string&&` at -O2.
    if (advice.chosen_accepted) {
      spoken += ' ';
      spoken += Expected(advice.chosen_expected);
      spoken += '.';
    } else {
      spoken += " cannot take this roll.";
    }
  }
  // Read before the flag is set, so the warning is spoken with a player's first advice and not
  // repeated while the flag stays set. The flag is kept per player, so coaching one leaves the
  // others' scores alone.
  const bool first = !state.KeptOffTable[player];
  state.KeptOffTable[player] = true;  // a coached score is no unaided one
  game.coach_shown = true;
  DrawRows(game, rows, true);
  game.console.Say(spoken + (first ? " A coached score stays off the top twenty." : ""));
}

}  // namespace dalvo
