// Keys from the terminal as the game's key codes: characters as code page 437 bytes, the
// arrows, Home, End, the page keys, Insert, Delete and F1-F10 as 0 then their PC scan code.
//
// Alt+x arrives as ESC then x. The device delivers x alone: the ESC is dropped, so Alt never
// yields a lone ESC (which would end a game), and Alt+1 still picks 1.
#pragma once

#include <cstdint>

#include "console/device.h"

namespace dalvo {

// Appends the game key codes of one `get_wch` result to `out`: `function_key` tells a curses
// key code (KEY_UP, ...) from a character. Backspace (KEY_BACKSPACE, 127, 8) gives 8 and ENTER
// (KEY_ENTER, CR, LF) gives 13; a non-ASCII character gives its code page 437 byte. Keys the
// game has no code for, a character outside the code page, NUL and KEY_RESIZE give nothing.
void DecodeKey(bool function_key, std::uint32_t code, KeyQueue& out);

// Teaches curses both encodings of the cursor keys (ESC [ A and ESC O A, ...) and the usual
// forms of the other keys, so they decode whichever mode the terminal is in and whatever
// terminal type it claims; e.g. the first arrow after a resume from Ctrl-Z.
void DefineBothCursorKeyEncodings();

}  // namespace dalvo
