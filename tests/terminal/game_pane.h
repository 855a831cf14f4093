// The game in a tmux pane, for tests that play several panes at once, a thread each: the
// tmux commands of all panes of a test take turns, so that a dozen panes polling together
// cost about one core and leave the machine to the programs under test.
#pragma once

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "terminal/terminal_looks.h"
#include "terminal/terminal_pane.h"

namespace dalvo::testing {

inline std::mutex& TmuxTurn() {
  static std::mutex turn;
  return turn;
}

// The game, or `command` (Wrapped() for an exit status), in a pane of `terminal`'s type and
// locale, whose tmux commands take turns with those of the other game panes.
class GamePane : public TmuxPane {
 public:
  // Starts `command` (Wrapped() for an exit status), by default the game itself, in a pane of
  // `width` x `height`.
  GamePane(const Terminal& terminal, const std::string& command, int width = 80, int height = 25)
      : TmuxPane(command, width, height, &TmuxTurn()), terminal_(terminal) {}
  explicit GamePane(const Terminal& terminal)
      : GamePane(terminal, Wrapped(GameCommand(terminal))) {}

  const Terminal& terminal() const { return terminal_; }
  bool utf8() const { return terminal_.Utf8(); }

 private:
  Terminal terminal_;
};

// How many games PlayAtOnce plays at once: twice the processors this test may use, at least
// four, so that on a small machine a dozen games do not starve each other past their waits.
inline std::ptrdiff_t GamesAtOnce() {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  const int processors = sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 1;
  return std::max(4, 2 * processors);
}

// Runs `play` for each of `terminals`, a thread each, GamesAtOnce() of them at a time, and
// returns when all are done.
inline void PlayAtOnce(const std::vector<Terminal>& terminals,
                       const std::function<void(const Terminal&)>& play) {
  std::counting_semaphore<> seats(GamesAtOnce());
  std::vector<std::thread> players;
  for (const Terminal& terminal : terminals) {
    players.emplace_back([&play, &seats, terminal] {
      seats.acquire();
      {
        SCOPED_TRACE(terminal.Name());
        play(terminal);
      }
      seats.release();
    });
  }
  for (std::thread& player : players) player.join();
}

}  // namespace dalvo::testing
