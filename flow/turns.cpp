/*
 * Runs a game as a loop over turns with a loop over players inside it. Each turn either goes whole
 * to PlayComputerTurn or passes through the drawing of the screen, the first throw, two re-rolls,
 * the placing of the roll and the hand-over. The steps find the player through CurrentPlayer in
 * the shared game state, so it must be set before any of them runs. A false result from a turn
 * ends the game at once.
 */
#include "flow/turns.h"

#include "console/colours.h"
#include "dice/dice_display.h"
#include "dice/dice_text.h"
#include "dice/reroll.h"
#include "dice/roll_speech.h"
#include "dice/rolling.h"
#include "flow/computer_seats.h"
#include "flow/computer_turn.h"
#include "flow/turn_speech.h"
#include "flow/turn_steps.h"
#include "scorecard/card_display.h"
#include "scorecard/cell_text.h"
#include "scorecard/placement_cursor.h"
#include "scorecard/placement_speech.h"
#include "scorecard/scoring.h"
#include "state/playing_screen.h"

namespace dalvo {

namespace {

constexpr int kThrowPromptColumn = 8;
constexpr int kHandOverColumn = 1;
// Cleared before a roll is scored: the roll number's row, right of the dice and counters.
constexpr int kScoreStripColumn = 38;
constexpr int kFinalCardMilliseconds = 2000;

// Leaves its colours set and the cursor behind the name, so whatever is written next has to choose
// its own.
void WriteNameBanner(Game& game, int foreground, int background) {
  Console& console = game.console;
  console.SetBackground(background);
  console.SetForeground(foreground);
  console.PlaceCursor(kNameColumn, kNameRow);
  console.Write(game.state.PlayerNames[game.state.CurrentPlayer].str());
}

}  // namespace

void DrawTurnScreen(Game& game) {
  GameState& state = game.state;
  Console& console = game.console;
  console.ClearScreen();
  HighlightPlayerName(game);
  BlankDice(game);
  DrawScoreCard(game);
  console.SetColours(kYellow, kBlack);
  console.WriteAt(kCounterColumn, TurnLabelRow(state), "Turn");
  console.PlaceCursor(kCounterColumn, TurnNumberRow(state));
  console.WriteNumber(state.TurnNumber);
  console.SetColours(kYellow, kLightGrey);
  console.WriteAt(kThrowPromptColumn, PromptRow(state), "Roll the Dice");
  console.Focus(kThrowPromptColumn, PromptRow(state));
  console.SetColours(kYellow, kBlack);
  console.WriteAt(kCounterColumn, RollLabelRow(state), "Roll");
  // Set before it is written, so the counter shows 1 while the prompt waits and not the roll
  // number of the turn before.
  state.RollNumber = 1;
  console.PlaceCursor(kCounterColumn, RollNumberRow(state));
  console.WriteNumber(state.RollNumber);
}

void ThrowFirstRoll(Game& game) {
  Console& console = game.console;
  const int frames = Random(game, 6) + 6;  // 6 to 11 frames, a click each
  for (int frame = 0; frame < frames; ++frame) RollAllDice(game);
  if (console.StillScreens()) DrawAllDice(game);  // the throw drawn once, at its end
  if (console.ForScreenReaders()) WriteDiceAsText(game);
  DrawScoreCard(game);
  SayThrow(game);
}

void EnterChosenCell(Game& game) {
  GameState& state = game.state;
  game.console.SetColours(kYellow, kBlack);
  game.console.WriteAt(kScoreStripColumn, RollNumberRow(state), "                    ");
  // Noted before the scoring changes the card, because SayPlacementResult needs the state from
  // before to tell what the placement did.
  const PlacementBefore before = NotePlacement(state);
  ScoreChosenCell(game);
  if (game.console.ForScreenReaders()) WriteCellAsText(game);  // the cell as it is now
  SayPlacementResult(game, before);
}

void EndTurn(Game& game) {
  DrawPlayerName(game);
  // This holds for each player's last turn, not just for the last player's.
  if (game.state.TurnNumber == kTurns)
    game.console.Delay(kFinalCardMilliseconds);  // the card stays
}

void ShowHandOver(Game& game) {
  const GameState& state = game.state;
  // Starts left of the throw prompt in the same row and runs past its end, so nothing of "Roll the
  // Dice" stays visible.
  game.console.WriteAt(kHandOverColumn, PromptRow(state),
                       "Press ENTER for the next player.          ");
  game.console.Focus(kHandOverColumn, PromptRow(state));
}

namespace {

// Repeats until a cell has taken the roll and no wildcard is left to place.
void PlaceRoll(Game& game) {
  GameState& state = game.state;
  do {
    // Cleared on each round because the loop's condition reads it: a rejection of the previous
    // choice must not count against this one.
    state.PlacementRejected = false;
    ChooseCell(game);
    // A wildcard may only go where nothing has been scored yet: ask again at once.
    if (state.WildcardPending && state.ScoreGrid[state.CurrentPlayer][state.CursorCell] > 0) {
      SayWildcardNeedsEmptyCell(game);
      // In a do-while loop this jumps to the condition, not to the top. WildcardPending is still
      // set there, so the player is asked again without anything being scored.
      continue;
    }
    EnterChosenCell(game);
  } while (state.PlacementRejected || state.WildcardPending);
}

// Returns false when the player abandoned the game.
bool PlayTurn(Game& game) {
  // A computer's turn skips all the steps below, and its result has the same meaning: false ends
  // the game.
  if (IsComputerTurn(game)) return PlayComputerTurn(game);
  GameState& state = game.state;
  Console& console = game.console;
  DrawTurnScreen(game);
  SayTurnStart(game);
  console.ReadKey();  // any key throws, ESC included
  ThrowFirstRoll(game);
  for (int reroll = 0; reroll < 2; ++reroll) {
    RerollDice(game);
    // Looked at after each re-roll and before PlaceRoll, so an abandoned turn scores nothing, and
    // neither the watcher nor the hand-over hears of it.
    if (state.AbortToMenu) return false;
  }
  PlaceRoll(game);
  // The watcher is optional. It is called once the roll is on the card, but before the final pause
  // and the wait for a key.
  if (game.watcher) game.watcher->TurnEnds(game);
  EndTurn(game);
  if (state.PlayerCount > 1) {
    ShowHandOver(game);
    SayHandOver(game);
    console.ReadKey();  // any key hands over
  }
  return true;
}

}  // namespace

void DrawPlayerName(Game& game) {
  WriteNameBanner(game, kCyan, kBlack);
}

void HighlightPlayerName(Game& game) {
  WriteNameBanner(game, kBlack, kCyan);
}

void PlayGame(Game& game) {
  GameState& state = game.state;
  // A wildcard left pending by an abandoned game would otherwise make the first PlaceRoll of this
  // one refuse cells that already score.
  state.WildcardPending = false;
  state.BaseRow = kPlayingBaseRow;
  for (state.TurnNumber = 1; state.TurnNumber <= kTurns; ++state.TurnNumber) {
    for (state.CurrentPlayer = 1; state.CurrentPlayer <= state.PlayerCount; ++state.CurrentPlayer) {
      if (!PlayTurn(game)) return;
    }
    // The inner loop ends one past the last player, with three players at 4. Stepping back to 3
    // gives DrawPlayerName a real player to name.
    state.CurrentPlayer = state.PlayerCount;
    DrawPlayerName(game);
  }
  // The loop leaves the number at kTurns + 1; it is put back so that later readers see the last
  // turn played.
  state.TurnNumber = kTurns;
}

}  // namespace dalvo
