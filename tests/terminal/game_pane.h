// The game in a tmux pane, for tests that play several panes at once, a thread each: the
// tmux commands of all panes of a test take turns, so that a dozen panes polling together
// cost about one core and leave the machine to the programs under test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "terminal/terminal_looks.h"
#include "terminal/terminal_pane.h"

namespace dalvo::testing {

// How long one step of a game may take: a throw's animation lasts up to 1.4 s.
inline constexpr Millis kStepWait(5000);

inline std::mutex& TmuxTurn() {
  static std::mutex turn;
  return turn;
}

class GamePane {
 public:
  // Starts `command` (Wrapped() for an exit status), by default the game itself.
  GamePane(const Terminal& terminal, const std::string& command) : terminal_(terminal) {
    std::lock_guard lock(TmuxTurn());
    pane_ = std::make_unique<TmuxPane>(command);
  }
  explicit GamePane(const Terminal& terminal)
      : GamePane(terminal, Wrapped(GameCommand(terminal))) {}
  ~GamePane() {
    std::lock_guard lock(TmuxTurn());
    pane_.reset();
  }
  GamePane(const GamePane&) = delete;
  GamePane& operator=(const GamePane&) = delete;

  const Terminal& terminal() const { return terminal_; }
  bool utf8() const { return terminal_.Utf8(); }
  const std::string& directory() const { return pane_->directory(); }

  PaneGrid Grid() {
    std::lock_guard lock(TmuxTurn());
    last_ = pane_->Grid();
    return last_;
  }
  void Keys(const std::vector<std::string>& keys) {
    std::lock_guard lock(TmuxTurn());
    pane_->SendKeys(keys);
  }
  void Hex(const std::vector<std::string>& bytes) {
    std::lock_guard lock(TmuxTurn());
    pane_->SendHex(bytes);
  }
  std::string Format(const std::string& format) {
    std::lock_guard lock(TmuxTurn());
    return pane_->Format(format);
  }

  // Polls the pane until `ready` holds on two captures alike, so that no check reads a
  // screen that the terminal has only half drawn; false after `timeout`. The polls thin out
  // during a long wait (the title's), which leaves the processors to the other tests.
  bool Await(const std::function<bool(const PaneGrid&)>& ready, Millis timeout = kStepWait) {
    const auto start = std::chrono::steady_clock::now();
    PaneGrid previous;
    for (;;) {
      const bool holds = ready(Grid());
      if (holds && last_ == previous) return true;
      const auto waited = std::chrono::steady_clock::now() - start;
      if (waited > timeout) return false;
      previous = last_;
      std::this_thread::sleep_for(holds || waited < Millis(1500) ? Millis(10) : Millis(100));
    }
  }
  bool AwaitText(int row, int column, const std::string& text, Millis timeout = kStepWait) {
    return Await(
        [&](const PaneGrid& grid) {
          return GridText(grid, row, column, static_cast<int>(text.size())) == text;
        },
        timeout);
  }
  // The game's exit status once it has ended, none after `timeout`.
  std::optional<int> AwaitExit(Millis timeout = kStepWait) {
    return pane_->WaitForWrappedExit(timeout);
  }
  std::string NotRestored() {
    std::lock_guard lock(TmuxTurn());
    return pane_->NotRestored();
  }

  // The screen last captured, for a failure's message.
  const PaneGrid& last() const { return last_; }
  std::string Dump() const { return "\n" + GridDump(last_); }

 private:
  Terminal terminal_;
  std::unique_ptr<TmuxPane> pane_;
  PaneGrid last_;
};

// Runs `play` for each of `terminals` at once, a thread each, and returns when all are done.
inline void PlayAtOnce(const std::vector<Terminal>& terminals,
                       const std::function<void(const Terminal&)>& play) {
  std::vector<std::thread> players;
  for (const Terminal& terminal : terminals) {
    players.emplace_back([&play, terminal] {
      SCOPED_TRACE(terminal.Name());
      play(terminal);
    });
  }
  for (std::thread& player : players) player.join();
}

}  // namespace dalvo::testing
