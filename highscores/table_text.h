// The high-score table in the file's form: for each of entries 1-20 its name line, written
// in full, and its score line in decimal, every line ended by carriage return and line feed.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "highscores/merge.h"
#include "state/game_state.h"

namespace dalvo {

// Entries 1-20 of `state` as the file holds them.
std::string TableText(const GameState& state);
// The entries of a text that TableText made.
std::vector<TableEntry> EntriesOfTableText(const std::string& text);

// The most of a file that is ever read as a table. A table the game writes is at most 600
// bytes; this leaves room for hand edits with long lines, and reading it takes
// milliseconds, where a sparse file could otherwise make every start read terabytes.
inline constexpr std::size_t kMaxTableBytes = 1024 * 1024;

struct TableRead {
  enum class Outcome { kRead, kMalformed, kSystemError };
  Outcome outcome = Outcome::kRead;
  int error = 0;        // kSystemError: the errno of the failed read
  int entry = 0;        // kMalformed: the entry whose score line holds no usable number,
  int line = 0;         // the line where that score starts,
  std::string problem;  // and what is wrong with it
};

// Reads entries 1-20 of `into` from the open file `fd`, from where it stands. What was read
// before a failure stays in `into`. An empty file reads as a blank table, but a file whose
// first entry has no score (one line of text, say) holds no table, nor does a file that
// goes on past kMaxTableBytes before its twentieth score. The cost of a line does not grow with its
// length beyond finding its end, and between blocks the console may end the program for the player.
TableRead ReadTable(Console& console, int fd, GameState& into);

}  // namespace dalvo
