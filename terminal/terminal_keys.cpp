#include "terminal/terminal_keys.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <cwchar>

#include "console/keys.h"
#include "terminal/cp437.h"

namespace dalvo {

namespace {

struct ScanOf {
  int curses_key;
  std::uint8_t scan;
};

constexpr ScanOf kExtendedKeys[] = {
    {KEY_UP, kScanUp},
    {KEY_DOWN, kScanDown},
    {KEY_LEFT, kScanLeft},
    {KEY_RIGHT, kScanRight},
    {KEY_HOME, kScanHome},
    {KEY_END, kScanEnd},
    {KEY_PPAGE, kScanPageUp},
    {KEY_NPAGE, kScanPageDown},
    {KEY_IC, kScanInsert},
    {KEY_DC, kScanDelete},
    // The keypad's corners where the terminal reports them apart.
    {KEY_A1, kScanHome},
    {KEY_A3, kScanPageUp},
    {KEY_C1, kScanEnd},
    {KEY_C3, kScanPageDown},
};

struct Sequence {
  const char* bytes;
  int curses_key;
};

// Codes of our own, past curses' own, for the keypad's keys that give a character whatever
// NumLock says: its operators and ENTER in application keypad mode.
constexpr int kKeypadCharacter = KEY_MAX + 1;  // + the character

constexpr int KeypadCharacter(char character) {
  return kKeypadCharacter + static_cast<unsigned char>(character);
}

// Normal and application cursor mode, and the forms of the other keys that terminals differ on.
constexpr Sequence kCursorSequences[] = {
    {"\033[A", KEY_UP},
    {"\033OA", KEY_UP},
    {"\033[B", KEY_DOWN},
    {"\033OB", KEY_DOWN},
    {"\033[D", KEY_LEFT},
    {"\033OD", KEY_LEFT},
    {"\033[C", KEY_RIGHT},
    {"\033OC", KEY_RIGHT},
    {"\033[H", KEY_HOME},
    {"\033OH", KEY_HOME},
    {"\033[1~", KEY_HOME},
    {"\033[7~", KEY_HOME},
    {"\033[F", KEY_END},
    {"\033OF", KEY_END},
    {"\033[4~", KEY_END},
    {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},
    {"\033[3~", KEY_DC},
    {"\033[5~", KEY_PPAGE},
    {"\033[6~", KEY_NPAGE},
    // F1-F10 as xterm-like terminals and the Linux console send them.
    {"\033OP", KEY_F(1)},
    {"\033OQ", KEY_F(2)},
    {"\033OR", KEY_F(3)},
    {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)},
    {"\033[12~", KEY_F(2)},
    {"\033[13~", KEY_F(3)},
    {"\033[14~", KEY_F(4)},
    {"\033[[A", KEY_F(1)},
    {"\033[[B", KEY_F(2)},
    {"\033[[C", KEY_F(3)},
    {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},
    {"\033[15~", KEY_F(5)},
    {"\033[17~", KEY_F(6)},
    {"\033[18~", KEY_F(7)},
    {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)},
    {"\033[21~", KEY_F(10)},
    // The keypad's 5 with NumLock off in normal mode (xterm's, the Linux console's).
    {"\033OE", KEY_B2},
    {"\033[E", KEY_B2},
    {"\033[G", KEY_B2},
};

// The keypad in application mode, the VT100's (as xterm's and rxvt-unicode's terminfo have it
// for ka1, ka3, kb2, kc1, kc3, ...), read as a PC reads its keypad with NumLock off: 7 8 9 /
// 4 5 6 / 1 2 3 / 0 . are Home, Up, PgUp / Left, nothing, Right / End, Down, PgDn / Ins, Del.
// These win over a terminal type that names them otherwise (vt100's ka1 is its 1 key): the
// keys are where a PC has them. Terminals send NumLock's digits as digits.
constexpr Sequence kKeypadSequences[] = {
    {"\033Ow", KEY_HOME},
    {"\033Ox", KEY_UP},
    {"\033Oy", KEY_PPAGE},
    {"\033Ot", KEY_LEFT},
    {"\033Ou", KEY_B2},
    {"\033Ov", KEY_RIGHT},
    {"\033Oq", KEY_END},
    {"\033Or", KEY_DOWN},
    {"\033Os", KEY_NPAGE},
    {"\033Op", KEY_IC},
    {"\033On", KEY_DC},
    // Its ENTER and operators, the same with NumLock on or off.
    {"\033OM", KEY_ENTER},
    {"\033Ok", KeypadCharacter('+')},
    {"\033Om", KeypadCharacter('-')},
    {"\033Oj", KeypadCharacter('*')},
    {"\033Oo", KeypadCharacter('/')},
    {"\033Ol", KeypadCharacter(',')},
    {"\033OX", KeypadCharacter('=')},
};

void DecodeFunctionKey(int key, KeyQueue& out) {
  if (key == KEY_BACKSPACE) {
    out.push_back(kKeyBackspace);
    return;
  }
  if (key == KEY_ENTER) {
    out.push_back(kKeyEnter);
    return;
  }
  if (key > kKeypadCharacter && key < kKeypadCharacter + 0x80) {
    out.push_back(static_cast<std::uint8_t>(key - kKeypadCharacter));
    return;
  }
  if (key >= KEY_F(1) && key <= KEY_F(10)) {
    out.push_back(kKeyExtended);
    out.push_back(static_cast<std::uint8_t>(kScanF1 + (key - KEY_F(1))));
    return;
  }
  for (const ScanOf& entry : kExtendedKeys) {
    if (entry.curses_key == key) {
      out.push_back(kKeyExtended);
      out.push_back(entry.scan);
      return;
    }
  }
}

}  // namespace

void DecodeKey(bool function_key, std::uint32_t code, KeyQueue& out) {
  if (function_key) {
    DecodeFunctionKey(static_cast<int>(code), out);
  } else if (code == 127) {
    // DEL, what most terminals send for Backspace; Ctrl-H is the game's Backspace code
    // already and goes through as the character it is.
    out.push_back(kKeyBackspace);
  } else if (code == '\r' || code == '\n') {
    out.push_back(kKeyEnter);
  } else if (code == 0) {
    // Ctrl-Space: a 0 would read as the lead-in of an extended key.
  } else if (code < 0x80) {
    out.push_back(static_cast<std::uint8_t>(code));
  } else if (auto byte = UnicodeToCp437(static_cast<char32_t>(code))) {
    out.push_back(*byte);
  }
}

void KeyDecoder::Feed(int key, KeyQueue& out) {
  if (key >= KEY_MIN) {
    pending_.clear();  // a key code breaks off a character begun before it
    DecodeKey(true, static_cast<std::uint32_t>(key), out);
    return;
  }
  pending_.push_back(static_cast<char>(key));
  while (!pending_.empty()) {
    std::mbstate_t state{};
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, pending_.data(), pending_.size(), &state);
    if (length == static_cast<std::size_t>(-2)) return;  // the character's next bytes to come
    if (length == static_cast<std::size_t>(-1)) {
      pending_.erase(0, 1);  // no character begins with this byte
      continue;
    }
    DecodeKey(false, static_cast<std::uint32_t>(character), out);
    pending_.erase(0, length == 0 ? 1 : length);  // 0: the NUL character, one byte
  }
}

void DefineBothCursorKeyEncodings() {
  for (const Sequence& sequence : kCursorSequences) {
    if (key_defined(sequence.bytes) == 0) define_key(sequence.bytes, sequence.curses_key);
  }
  for (const Sequence& sequence : kKeypadSequences) {
    define_key(sequence.bytes, 0);  // whatever the terminal type calls it
    define_key(sequence.bytes, sequence.curses_key);
  }
}

}  // namespace dalvo
