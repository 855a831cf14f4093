// Copies of the high-score file left behind by saves that were killed between making their
// new copy and renaming it over the file. They would pile up in the player's directory, so a
// save clears the old ones while it holds the file's lock: then no other copy of the game
// is writing one.
#pragma once

#include <string>

namespace dalvo {

// How old a left copy must be before it goes. A save takes milliseconds; the margin is for
// copies of the game in a directory whose lock does not hold (some network file systems).
inline constexpr int kStaleCopySeconds = 60;

// The name a save gives the new copy of `file_name`, before mkstemp fills in the X's.
std::string NewCopyName(const std::string& file_name);
// Removes from the directory `prefix` (a path ending in a slash, or "" for the current
// directory) this user's plain files named as new copies of `file_name` are and unchanged
// for kStaleCopySeconds. Failures are ignored: a copy left behind does no harm, and a
// directory that may not be listed keeps its copies.
void RemoveStaleCopies(const std::string& prefix, const std::string& file_name);

}  // namespace dalvo
