// The strings the terminal writer needs, read from the terminfo entry curses has loaded, and
// whether they are the ECMA-48 ones that may be shortened and combined.
#pragma once

#include "terminal/terminal_colours.h"
#include "terminal/terminal_writer.h"

namespace dalvo {

// Needs the terminal set up (setupterm or newterm); `mode` says which colours are used.
TerminalStrings ReadTerminalStrings(ColourMode mode);

}  // namespace dalvo
