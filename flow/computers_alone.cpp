#include "flow/computers_alone.h"

#include <stdexcept>

#include "console/console.h"
#include "console/scripted_device.h"
#include "flow/program.h"
#include "flow/program_options.h"
#include "scorecard/totals.h"
#include "state/game.h"

namespace dalvo {

std::vector<int> PlayComputersAlone(const std::vector<PlayLevel>& levels, std::uint32_t seed,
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
  // A finished game may leave a cell open (a wildcard that refilled a 0), so the end
  // message tells, not the card.
  const Screen& shown = device.LastShown();
  std::string name_row;
  for (int column = 1; column <= kScreenColumns; ++column) {
    name_row.push_back(static_cast<char>(shown.At(column, 6).character));
  }
  if (name_row.find("Press any key to continue.") == std::string::npos) {
    throw std::runtime_error("the computers' game stopped before its end");
  }
  std::vector<int> scores;
  for (int player = 1; player <= game.state.PlayerCount; ++player) {
    scores.push_back(GrandTotal(game.state, player));
  }
  return scores;
}

}  // namespace dalvo
