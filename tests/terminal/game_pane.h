// The game in a tmux pane, for tests that play several panes at once, a thread each: the
// tmux processes that the panes start take turns, so that a dozen panes together leave the
// machine to the programs under test.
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

// How many games PlayAtOnce plays at once: a dozen (every terminal type and locale), or
// four for each processor this test may use. A game waiting for a key costs nothing, and
// its pane is captured only when it has drawn something.
inline std::ptrdiff_t GamesAtOnce() {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  const int processors = sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 1;
  return std::max(12, 4 * processors);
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
