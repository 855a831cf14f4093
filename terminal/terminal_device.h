// The real terminal: the screen model drawn cell by cell where it changed, keys read as game
// key codes, sleeps to absolute deadlines and gives the terminal back on every way out.
#pragma once

#include <memory>

#include "console/device.h"

namespace dalvo {

// Starts full-screen mode on the controlling terminal. When standard input or output is not a
// terminal, prints one line to standard error and exits with a non-zero status. `spoken`:
// the spoken mode, which says every utterance and puts the cursor on the item in focus.
std::unique_ptr<Device> OpenTerminalDevice(bool spoken = false);

}  // namespace dalvo
