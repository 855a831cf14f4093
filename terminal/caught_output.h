// While the game owns the terminal, nothing but the game may write to it: what a library (the
// sound system's plugins, say) writes to standard error meanwhile is caught in a pipe, and
// shown once the terminal is given back, its control characters written out and its length
// bounded, so that it can neither draw on the game's screen nor flood the shell after it.
#pragma once

#include <string>

namespace dalvo {

class CaughtOutput {
 public:
  // The most that is kept, the most lines shown, and the most of each line.
  static constexpr std::size_t kMostBytes = 2048;
  static constexpr int kMostLines = 8;
  static constexpr std::size_t kMostLineBytes = 160;

  // Standard error goes to the pipe from now on, where it can be.
  void Start();
  // Standard error is the one before again; returns what was caught, ready to print (empty,
  // or lines each ending in a line break).
  std::string Stop();

 private:
  int saved_ = -1;    // standard error as it was
  int reading_ = -1;  // the pipe's end that the caught bytes are read from
};

// What was caught (`bytes`, of `total` bytes written) as the lines shown for it.
std::string CaughtReport(const std::string& bytes, std::size_t total);

}  // namespace dalvo
