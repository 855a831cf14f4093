#include "flow/turns.h"

#include "dice/dice_display.h"
#include "dice/reroll.h"
#include "dice/rolling.h"
#include "scorecard/card_display.h"
#include "scorecard/placement_cursor.h"
#include "scorecard/scoring.h"

namespace dalvo {

namespace {

void WriteNameBanner(Game& game, int foreground, int background) {
  Console& console = game.console;
  console.SetBackground(background);
  console.SetForeground(foreground);
  console.PlaceCursor(1, 6);
  console.Write(game.state.PlayerNames[game.state.CurrentPlayer].str());
  game.state.BaseRow = 8;
}

void DrawTurnScreen(Game& game) {
  GameState& state = game.state;
  Console& console = game.console;
  console.ClearScreen();
  HighlightPlayerName(game);
  BlankDice(game);
  DrawScoreCard(game);
  console.SetColours(14, 0);
  console.WriteAt(32, state.BaseRow, "Turn");
  console.PlaceCursor(32, state.BaseRow + 1);
  console.WriteNumber(state.TurnNumber);
  console.SetColours(14, 15);
  console.WriteAt(8, state.BaseRow + 8, "Roll the Dice");
  console.SetColours(14, 0);
  console.WriteAt(32, state.BaseRow + 3, "Roll");
  state.RollNumber = 1;
  console.PlaceCursor(32, state.BaseRow + 4);
  console.WriteNumber(state.RollNumber);
}

// Repeats until a cell has taken the roll and no wildcard is left to place.
void PlaceRoll(Game& game) {
  GameState& state = game.state;
  Console& console = game.console;
  do {
    state.PlacementRejected = false;
    ChooseCell(game);
    // A wildcard may only go where nothing has been scored yet: ask again at once.
    if (state.WildcardPending && state.ScoreGrid[state.CurrentPlayer][state.CursorCell] > 0) {
      continue;
    }
    console.SetColours(14, 0);
    console.WriteAt(38, state.BaseRow + 4, "                    ");
    ScoreChosenCell(game);
  } while (state.PlacementRejected || state.WildcardPending);
}

// Returns false when the player abandoned the game.
bool PlayTurn(Game& game) {
  GameState& state = game.state;
  Console& console = game.console;
  DrawTurnScreen(game);
  console.ReadKey();  // any key throws, ESC included
  const int frames = Random(game, 6) + 6;
  for (int frame = 0; frame < frames; ++frame) RollAllDice(game);
  DrawScoreCard(game);
  for (int reroll = 0; reroll < 2; ++reroll) {
    RerollDice(game);
    if (state.AbortToMenu) return false;
  }
  PlaceRoll(game);
  DrawPlayerName(game);
  if (state.TurnNumber == kTurns) console.Delay(2000);  // the final card stays in view
  if (state.PlayerCount > 1) {
    console.WriteAt(1, state.BaseRow + 8, "Press ENTER for the next player.          ");
    console.ReadKey();  // any key hands over
  }
  return true;
}

}  // namespace

void DrawPlayerName(Game& game) {
  WriteNameBanner(game, 3, 0);
}

void HighlightPlayerName(Game& game) {
  WriteNameBanner(game, 0, 3);
}

void PlayGame(Game& game) {
  GameState& state = game.state;
  state.WildcardPending = false;
  for (state.TurnNumber = 1; state.TurnNumber <= kTurns; ++state.TurnNumber) {
    for (state.CurrentPlayer = 1; state.CurrentPlayer <= state.PlayerCount; ++state.CurrentPlayer) {
      if (!PlayTurn(game)) return;
    }
    state.CurrentPlayer = state.PlayerCount;
    DrawPlayerName(game);
  }
  state.TurnNumber = kTurns;
}

}  // namespace dalvo
