#include "record/replay.h"

#include "console/colours.h"
#include "flow/program.h"

namespace dalvo {

void ReplayRecordedGame(Game& game, ReplayDevice& replay, const ParsedRecord& record) {
  GameState& state = game.state;
  ResetGameState(state);
  state.SortDiceOption = static_cast<Integer>(record.header.sorting);
  for (const auto& entry : record.header.table) {
    state.HighScoreNames[entry.place] = entry.name;
    state.HighScores[entry.place] = static_cast<Integer>(entry.score);
  }
  // The computer players and their pace; a seed given on the command line keeps every
  // player off the top twenty, as it did in the recorded game.
  game.computers.levels = record.header.computers;
  game.computers.pace_milliseconds = record.header.computer_pace;
  game.fixed_seed.reset();
  if (record.header.fixed_seed) game.fixed_seed = record.header.seed;
  game.seed = record.header.seed;
  SetUpCoachAndTellers(game);
  // The modes the game had: the screen reader's here, the spoken one the replay device's.
  game.console.SetScreenReader(record.header.screen_reader);
  game.scores_on_disk = false;
  game.random.Seed(record.header.seed);
  game.random.Discard(record.header.draws);
  game.watcher = &replay;
  game.console.PreloadKeys(record.pending);
  // As the menu leaves the screen after its play choice.
  game.console.SetColours(kYellow, kBlack);
  game.console.ClearScreen();
  PlayOneGame(game);
  replay.Finish();
}

}  // namespace dalvo
