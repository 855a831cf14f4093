// Test helper: the game's real save of the high-score table, over and over, in a process of
// its own, on the scripted device.
//   save_loop alternate PATH
//     Saves table 1 and table 0 (save_loop.h) in turn for ever and writes a byte to standard
//     output after each save, for a test that kills it at random moments.
//   save_loop games PATH PREFIX BASE COUNT
//     Waits until its standard input ends, then finishes COUNT games of one player each as the
//     main loop does (load, enter the player, save), for two copies started at once.
// A failing load or save ends it with the game's report and exit status. With
// DALVO_TEST_SLOW_FSYNC_MS set, every flush to the disk takes that long first: a slow disk.
#include "reliability/save_loop.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "console/console.h"
#include "console/scripted_device.h"
#include "highscores/high_score_file.h"
#include "highscores/merge.h"
#include "state/game.h"

// Defined in the helper, it takes the C library's place for the game's code linked in.
extern "C" int fsync(int fd) {
  static const long delay_ms = [] {
    const char* value = std::getenv("DALVO_TEST_SLOW_FSYNC_MS");
    return value == nullptr ? 0L : std::atol(value);
  }();
  if (delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

using namespace dalvo;

int SaveAlternately(Game& game) {
  for (int which = 1;; which = 1 - which) {
    ResetGameState(game.state);
    testing::FillAlternateTable(game.state, which);
    SaveHighScores(game);
    if (write(STDOUT_FILENO, "s", 1) != 1) return 3;
  }
}

int FinishGames(ScriptedDevice& device, Game& game, const std::string& prefix, int base,
                int count) {
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  GameState& state = game.state;
  for (int g = 1; g <= count; ++g) {
    ResetGameState(state);
    LoadHighScores(game);
    state.PlayerCount = 1;
    state.PlayerNames[1] = testing::GamePlayerName(prefix, g);
    state.CombinedTotal[1][1] = static_cast<Integer>(testing::GamePlayerScore(base, g));
    // A game takes a while, which gives the other copy time to save in between.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    MergeHighScores(game.state);
    device.Type("\r\r");  // for a line below the top twenty, should the save have one
    SaveHighScores(game);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (!((mode == "alternate" && argc == 3) || (mode == "games" && argc == 6))) {
    std::fputs("usage: save_loop alternate PATH | save_loop games PATH PREFIX BASE COUNT\n",
               stderr);
    return 2;
  }
  ScriptedDevice device;
  Console console(device);
  Game game(console);
  game.high_score_path = argv[2];
  try {
    if (mode == "alternate") return SaveAlternately(game);
    return FinishGames(device, game, argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
  } catch (const ProgramExit& exit) {
    std::fprintf(stderr, "save_loop: %s\n", exit.message.c_str());
    return exit.status;
  }
}
