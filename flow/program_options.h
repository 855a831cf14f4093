// The command line's words for a game: --speech, --screen-reader, the computer players, the
// seed of the dice, and any other word, which turns the dice sorting on. Read before the
// terminal is touched, so that a mistake is told on standard error with the usage status.
// (main.cpp answers --help and --version alone, and takes the words about records, first.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/game.h"
#include "state/play_level.h"

namespace dalvo {

inline constexpr int kUsageStatus = 2;
inline constexpr int kMostComputers = 3;
inline constexpr int kMostComputerPace = 60000;

struct ProgramOptions {
  bool speech = false;         // --speech
  bool screen_reader = false;  // --screen-reader
  // The words that sort the dice: every word that is none of the options below.
  int sorting_words = 0;
  std::vector<PlayLevel> computers;               // --computer LEVEL, in the order given
  std::optional<std::uint32_t> seed;              // --seed N
  std::optional<int> computer_pace_milliseconds;  // --computer-pace MS
};

struct ParsedOptions {
  ProgramOptions options;
  std::string error;  // empty when the words were understood; else one line, no newline
};

// `words` are the command-line words after the program's name. An option's value follows
// it as the next word or after "=" (--seed=7).
ParsedOptions ParseProgramOptions(const std::vector<std::string_view>& words);

// Hands the game what the options ask of it: the computer players, their pace, the seed.
void ApplyProgramOptions(const ProgramOptions& options, Game& game);

}  // namespace dalvo
