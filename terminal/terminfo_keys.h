// The key strings of the terminal's terminfo entry, standard and extended, as the key table
// takes them.
#pragma once

#include <vector>

#include "terminal/terminal_keys.h"

namespace dalvo {

// Needs the terminal set up (setupterm).
std::vector<KeySequence> TerminfoKeySequences();

}  // namespace dalvo
