#include "flow/program.h"

#include <string>

#include "console/colours.h"
#include "dice/dice_display.h"
#include "dice/roll_speech.h"
#include "flow/coach.h"
#include "flow/computer_moves.h"
#include "flow/main_menu.h"
#include "flow/player_entry.h"
#include "flow/turn_speech.h"
#include "flow/turns.h"
#include "highscores/high_score_file.h"
#include "highscores/merge.h"
#include "highscores/top_twenty.h"
#include "scorecard/card_display.h"
#include "screens/title.h"
#include "state/playing_screen.h"

namespace dalvo {

namespace {

// Where the message after a game is placed: BaseRow is 8 then, so the row lies below the
// screen and the placement is ignored.
constexpr int kEndMessageColumn = 8;
constexpr int kEndMessageRowBelowBase = 24;

std::uint32_t SeedFromTimeOfDay(const TimeOfDay& time) {
  return static_cast<std::uint32_t>(((time.hours * 60 + time.minutes) * 60 + time.seconds) * 100 +
                                    time.hundredths);
}

// What the totals key tells where no game is being played.
std::string NoGameTotals() {
  return "No game is being played.";
}

void StartUp(Game& game, int word_count) {
  GameState& state = game.state;
  state.SortDiceOption = static_cast<Integer>(word_count);
  ResetGameState(state);
  LoadHighScores(game);  // creates the file from the cleared table when it is missing
  game.seed = game.fixed_seed.value_or(SeedFromTimeOfDay(game.console.LocalTime()));
  game.random.Seed(game.seed);
  state.PlayerCount = 4;
  state.TurnNumber = 1;
  SetUpCoachAndTellers(game);
  TitleScreen(game);  // the key that ends the title is the menu's first key
  game.console.SetColours(kYellow, kBlack);
  game.console.ClearScreen();
}

// Every player's name, empty dice and empty card, drawn over one another on the playing
// screen's rows; this also blanks the dice of every player.
void DrawOpeningScreens(Game& game) {
  GameState& state = game.state;
  state.BaseRow = kPlayingBaseRow;  // player entry moved it down its questions
  for (state.CurrentPlayer = 1; state.CurrentPlayer <= state.PlayerCount; ++state.CurrentPlayer) {
    DrawPlayerName(game);
    BlankDice(game);
    DrawScoreCard(game);
  }
  state.CurrentPlayer = state.PlayerCount;
}

void EndFinishedGame(Game& game) {
  Console& console = game.console;
  MergeHighScores(game.state);
  // On the disk before any screen shows a player's place: a game ended there is kept.
  if (game.scores_on_disk) SaveFinishedGame(game);
  // The placement is ignored, so the message continues the last player's name on row 6,
  // in its cyan on black.
  console.PlaceCursor(kEndMessageColumn, game.state.BaseRow + kEndMessageRowBelowBase);
  console.Write("    ");
  console.FocusHere();
  console.Write("Press any key to continue.");
  SayGameOver(game);
  console.ReadKey();
  ShowTopTwenty(game);
  if (game.scores_on_disk) SaveHighScores(game);  // writes only what changed, says what it found
}

}  // namespace

void SetUpCoachAndTellers(Game& game) {
  game.console.SetTeller(kKeyTellTotals, NoGameTotals);
  game.coach = AnswerCoach;
  game.console.SetTeller(kKeyTellDice, [&game] { return TellDice(game.state, nullptr); });
}

void PlayOneGame(Game& game) {
  GameState& state = game.state;
  Console& console = game.console;
  if (game.watcher) game.watcher->GameStarts(game);
  EnterPlayers(game);
  PrepareForComputers(game);  // in the background, while the first screens are drawn
  console.SetBackground(kBlack);
  console.ClearScreen();
  console.SetForeground(kYellow);
  DrawOpeningScreens(game);
  console.ForgetHints();  // each game tells its keys once
  console.SetTeller(kKeyTellTotals, [&game] { return TellTotals(game.state); });
  PlayGame(game);
  console.SetTeller(kKeyTellTotals, NoGameTotals);
  if (!state.AbortToMenu) EndFinishedGame(game);  // an abandoned one is neither merged nor saved
  if (game.watcher) game.watcher->GameEnds(game, !state.AbortToMenu);
}

int RunProgram(Game& game, int word_count) {
  GameState& state = game.state;
  StartUp(game, word_count);  // loads the table for the first menu
  for (;;) {
    MainMenu(game);
    if (state.QuitRequested) return 0;
    PlayOneGame(game);
    ResetGameState(state);
    LoadHighScores(game);
  }
}

}  // namespace dalvo
