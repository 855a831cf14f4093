#include "flow/computers_alone.h"

#include <stdexcept>

#include "console/console.h"
#include "console/scripted_device.h"
#include "flow/program.h"
#include "flow/program_options.h"
#include "scorecard/totals.h"
#include "state/game.h"

namespace dalvo {

std::vector<int> PlayComputersAlone(const std::vector<ComputerLevel>& levels, std::uint32_t seed,
                                    const std::string& score_path,
                                    std::shared_ptr<Strategy> strategy) {
  ScriptedDevice device;
  device.WaitWithoutLimit();  // nobody types while the computers play
  Console console(device);
  Game game(console);
  game.high_score_path = score_path;
  game.strategy = std::move(strategy);
  ApplyProgramOptions(
      ProgramOptions{.computers = levels, .seed = seed, .computer_pace_milliseconds = 0}, game);
  device.Type("20");  // the title's key plays, and no person joins
  try {
    RunProgram(game, 0);
  } catch (const ScriptExhausted&) {
    // The game waits at "Press any key to continue." with the final cards in the state.
  }
  const GameState& state = game.state;
  // A finished card may keep an open cell: a wildcard that replaces a 0 fills none.
  if (state.TurnNumber != kTurns || state.AbortToMenu || state.CurrentPlayer != state.PlayerCount ||
      state.WildcardPending) {
    throw std::runtime_error("the computers' game stopped before its end");
  }
  std::vector<int> scores;
  for (int player = 1; player <= game.state.PlayerCount; ++player) {
    scores.push_back(GrandTotal(game.state, player));
  }
  return scores;
}

}  // namespace dalvo
