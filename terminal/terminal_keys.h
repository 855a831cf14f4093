// Keys from the terminal as the game's key codes: characters as code page 437 bytes, the
// arrows, Home, End, the page keys, Insert, Delete and F1-F10 as 0 then their PC scan code.
//
// The decoder matches the bytes against a table of the sequences the terminal's keys send.
// Alt+x arrives as ESC then x, exactly as an ESC typed ahead of x does. The game's ESC matters
// more, so ESC followed by bytes that form no key's sequence is ESC, then those bytes as keys
// of their own, in order: a typed-ahead ESC is never lost. An ESC that may still begin a
// sequence is decided at its own deadline, a fixed time after it came: by then the rest of
// the sequence has come, or it is ESC. Bytes that make no character of the locale are
// ignored keys.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/device.h"

namespace dalvo {

// How long after ESC the rest of a key's sequence may come; ESCDELAY sets another.
inline constexpr Clock::duration kEscapeDelay = std::chrono::milliseconds(25);

// The game's codes of one key: a character, or 0 and a scan code; none for a key the game
// has no code for (Shift+Up, F11, ...), which is then ignored as a whole.
using KeyCodes = std::vector<std::uint8_t>;

// The bytes of a key's sequence and the game's codes for it.
struct KeySequence {
  std::string bytes;
  KeyCodes keys;
};

// The keys a terminal's key strings (from terminfo: "kcuu1", "khome", ...) stand for; an
// empty queue for a key the game has no code for, nullopt for a name that is no key.
std::optional<KeyCodes> KeysOfTerminfoName(std::string_view name);

// The table the decoder matches: `terminal_keys` (the terminal's own, from terminfo), then
// the forms xterm, rxvt-unicode, VTE and the Linux console send where the terminal names none
// (both cursor key modes, the other keys' usual forms, xterm's modified keys as keys the game
// has no code for), and the application keypad (ESC O p ... ESC O y) as a PC's keypad with
// NumLock off, its operators and ENTER as themselves, whatever the terminal type calls them.
// Only sequences that begin with ESC are kept: other bytes are characters.
std::vector<KeySequence> KeyTable(const std::vector<KeySequence>& terminal_keys);

// Appends the game's code for the character `code`: DEL and Backspace give 8, CR and LF 13, a
// character of code page 437 its byte; NUL and characters outside the code page give none.
void AppendCharacterKey(char32_t code, KeyQueue& out);

class KeyDecoder {
 public:
  explicit KeyDecoder(std::vector<KeySequence> table, Clock::duration escape_delay = kEscapeDelay);

  // Appends the keys that the bytes read at `now` complete to `out`. A byte that cannot begin
  // or continue a character is dropped on its own; the bytes after it are read afresh, so no
  // key behind it is lost. Ctrl-L is no key (see TakeRepaint), nor are Ctrl-Y and Ctrl-E,
  // which st's mouse wheel sends.
  void Feed(std::string_view bytes, TimePoint now, KeyQueue& out);
  // When an ESC held back (alone, or with the start of a sequence) is decided; none if none is.
  std::optional<TimePoint> Deadline() const;
  // At or after the deadline, with every byte the terminal sent meanwhile fed: the ESC held
  // back becomes ESC, and the bytes after it are read afresh. Before it, nothing happens.
  void Expire(TimePoint now, KeyQueue& out);
  // Whether Ctrl-L, the terminal's own key for "draw it all again", came since the last call.
  bool TakeRepaint();

 private:
  // Decodes from the front of pending_; `decide_escape`: the ESC in front is decided now.
  void Decode(TimePoint now, bool decide_escape, KeyQueue& out);
  // Decodes one character at `start_`; false when its last bytes have not come yet.
  bool DecodeCharacter(KeyQueue& out);

  std::vector<KeySequence> table_;
  Clock::duration escape_delay_;
  std::string pending_;                    // bytes not decided yet, from start_
  std::size_t start_ = 0;                  // where the undecided bytes begin in pending_
  std::optional<TimePoint> escape_since_;  // when the ESC in front came; none: no ESC held
  bool repaint_ = false;
};

}  // namespace dalvo
