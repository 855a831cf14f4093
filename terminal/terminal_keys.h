// Keys from the terminal as the game's key codes: characters as code page 437 bytes, the
// arrows, Home, End, the page keys, Insert, Delete and F1-F10 as 0 then their PC scan code.
//
// Alt+x arrives as ESC then x, exactly as an ESC typed ahead of x does. The game's ESC matters
// more, so ESC followed by bytes that form no key's sequence is ESC, then those bytes as keys
// of their own, in order: a typed-ahead ESC is never lost. Bytes that make no character of the
// locale are ignored keys.
#pragma once

#include <cstdint>
#include <string>

#include "console/device.h"

namespace dalvo {

// Appends the game key codes of one key to `out`: `function_key` tells a curses key code
// (KEY_UP, ...) from a character. Backspace (KEY_BACKSPACE, 127, 8) gives 8 and ENTER
// (KEY_ENTER, CR, LF) gives 13; a non-ASCII character gives its code page 437 byte. Keys the
// game has no code for, a character outside the code page, NUL and KEY_RESIZE give nothing.
void DecodeKey(bool function_key, std::uint32_t code, KeyQueue& out);

// Puts the results of `wgetch` (a byte, or a curses key code) together into keys: the bytes
// of a character by the locale's multibyte rules, then each key through `DecodeKey`.
class KeyDecoder {
 public:
  // Appends what `key` completes to `out`. A byte that cannot begin or continue a character
  // is dropped on its own; the bytes after it are read afresh, so no key behind it is lost.
  void Feed(int key, KeyQueue& out);

 private:
  std::string pending_;  // the start of a character whose last bytes have not come yet
};

// Teaches curses both encodings of the cursor keys (ESC [ A and ESC O A, ...), the usual
// forms of the other keys and the application keypad's (ESC O p ... ESC O y as the keys of a
// PC's keypad with NumLock off, its operators as characters), so they decode whichever mode
// the terminal is in and whatever terminal type it claims; e.g. the first arrow after a
// resume from Ctrl-Z.
void DefineBothCursorKeyEncodings();

}  // namespace dalvo
