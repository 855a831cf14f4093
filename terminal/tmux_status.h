// Whether the game runs in tmux with its status line shown, which takes a row of the window:
// the small-window message then says how to turn it off, and only then.
#pragma once

namespace dalvo {

// Asks tmux (display-message) for the status line of the game's pane, waiting 300 ms at
// most; false outside tmux, true where tmux does not say.
bool TmuxStatusLineShown();

}  // namespace dalvo
