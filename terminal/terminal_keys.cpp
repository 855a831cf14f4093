#include "terminal/terminal_keys.h"

#include <cwchar>
#include <utility>

#include "console/keys.h"
#include "terminal/cp437.h"

namespace dalvo {

namespace {

constexpr char kEscapeByte = '\x1b';
// Ctrl-L: repaints the whole screen, as in other full-screen programs.
constexpr char32_t kRepaintCharacter = 12;
// Ctrl-Y and Ctrl-E: what st's mouse wheel sends, up and down, in place of scrolling. The
// wheel plays nothing; the game has no use for either key.
constexpr char32_t kWheelUpCharacter = 25;
constexpr char32_t kWheelDownCharacter = 5;

KeyCodes Extended(std::uint8_t scan) {
  return {kKeyExtended, scan};
}

struct NamedKey {
  const char* name;
  KeyCodes keys;
};

// The terminfo names of the keys the game has codes for.
const NamedKey kNamedKeys[] = {
    {"kcuu1", Extended(kScanUp)},
    {"kcud1", Extended(kScanDown)},
    {"kcub1", Extended(kScanLeft)},
    {"kcuf1", Extended(kScanRight)},
    {"khome", Extended(kScanHome)},
    {"kend", Extended(kScanEnd)},
    {"kpp", Extended(kScanPageUp)},
    {"knp", Extended(kScanPageDown)},
    {"kich1", Extended(kScanInsert)},
    {"kdch1", Extended(kScanDelete)},
    // The keypad's corners where the terminal reports them apart.
    {"ka1", Extended(kScanHome)},
    {"ka3", Extended(kScanPageUp)},
    {"kc1", Extended(kScanEnd)},
    {"kc3", Extended(kScanPageDown)},
    {"kf1", Extended(kScanF1)},
    {"kf2", Extended(kScanF1 + 1)},
    {"kf3", Extended(kScanF1 + 2)},
    {"kf4", Extended(kScanF1 + 3)},
    {"kf5", Extended(kScanF1 + 4)},
    {"kf6", Extended(kScanF1 + 5)},
    {"kf7", Extended(kScanF1 + 6)},
    {"kf8", Extended(kScanF1 + 7)},
    {"kf9", Extended(kScanF1 + 8)},
    {"kf10", Extended(kScanF1 + 9)},
    {"kbs", {kKeyBackspace}},
    {"kent", {kKeyEnter}},
};

// Normal and application cursor mode, and the forms of the other keys that terminals differ on.
const KeySequence kUsualSequences[] = {
    {"\033[A", Extended(kScanUp)},
    {"\033OA", Extended(kScanUp)},
    {"\033[B", Extended(kScanDown)},
    {"\033OB", Extended(kScanDown)},
    {"\033[D", Extended(kScanLeft)},
    {"\033OD", Extended(kScanLeft)},
    {"\033[C", Extended(kScanRight)},
    {"\033OC", Extended(kScanRight)},
    {"\033[H", Extended(kScanHome)},
    {"\033OH", Extended(kScanHome)},
    {"\033[1~", Extended(kScanHome)},
    {"\033[7~", Extended(kScanHome)},
    {"\033[F", Extended(kScanEnd)},
    {"\033OF", Extended(kScanEnd)},
    {"\033[4~", Extended(kScanEnd)},
    {"\033[8~", Extended(kScanEnd)},
    {"\033[2~", Extended(kScanInsert)},
    {"\033[3~", Extended(kScanDelete)},
    {"\033[5~", Extended(kScanPageUp)},
    {"\033[6~", Extended(kScanPageDown)},
    // F1-F10 as xterm-like terminals and the Linux console send them.
    {"\033OP", Extended(kScanF1)},
    {"\033OQ", Extended(kScanF1 + 1)},
    {"\033OR", Extended(kScanF1 + 2)},
    {"\033OS", Extended(kScanF1 + 3)},
    {"\033[11~", Extended(kScanF1)},
    {"\033[12~", Extended(kScanF1 + 1)},
    {"\033[13~", Extended(kScanF1 + 2)},
    {"\033[14~", Extended(kScanF1 + 3)},
    {"\033[[A", Extended(kScanF1)},
    {"\033[[B", Extended(kScanF1 + 1)},
    {"\033[[C", Extended(kScanF1 + 2)},
    {"\033[[D", Extended(kScanF1 + 3)},
    {"\033[[E", Extended(kScanF1 + 4)},
    {"\033[15~", Extended(kScanF1 + 4)},
    {"\033[17~", Extended(kScanF1 + 5)},
    {"\033[18~", Extended(kScanF1 + 6)},
    {"\033[19~", Extended(kScanF1 + 7)},
    {"\033[20~", Extended(kScanF1 + 8)},
    {"\033[21~", Extended(kScanF1 + 9)},
    // F11 and F12, which the PC's game has no codes for.
    {"\033[23~", {}},
    {"\033[24~", {}},
    // The keypad's 5 with NumLock off in normal mode (xterm's, the Linux console's): no key.
    {"\033OE", {}},
    {"\033[E", {}},
    {"\033[G", {}},
};

// The keypad in application mode, the VT100's (as xterm's and rxvt-unicode's terminfo have it
// for ka1, ka3, kb2, kc1, kc3, ...), read as a PC reads its keypad with NumLock off: 7 8 9 /
// 4 5 6 / 1 2 3 / 0 . are Home, Up, PgUp / Left, nothing, Right / End, Down, PgDn / Ins, Del.
// These win over a terminal type that names them otherwise (vt100's ka1 is its 1 key): the
// keys are where a PC has them. Terminals send NumLock's digits as digits.
const KeySequence kKeypadSequences[] = {
    {"\033Ow", Extended(kScanHome)},
    {"\033Ox", Extended(kScanUp)},
    {"\033Oy", Extended(kScanPageUp)},
    {"\033Ot", Extended(kScanLeft)},
    {"\033Ou", {}},
    {"\033Ov", Extended(kScanRight)},
    {"\033Oq", Extended(kScanEnd)},
    {"\033Or", Extended(kScanDown)},
    {"\033Os", Extended(kScanPageDown)},
    {"\033Op", Extended(kScanInsert)},
    {"\033On", Extended(kScanDelete)},
    // Its ENTER and operators, the same with NumLock on or off.
    {"\033OM", {kKeyEnter}},
    {"\033Ok", {'+'}},
    {"\033Om", {'-'}},
    {"\033Oj", {'*'}},
    {"\033Oo", {'/'}},
    {"\033Ol", {','}},
    {"\033OX", {'='}},
};

// xterm's cursor and editing keys with Shift, Alt or Ctrl (ESC [ 1 ; 5 A, ESC [ 3 ; 2 ~):
// keys the game has no code for, where the terminal type does not name them.
std::vector<KeySequence> ModifiedKeys() {
  std::vector<KeySequence> modified;
  for (char modifier = '2'; modifier <= '8'; ++modifier) {
    for (const char final_byte : std::string_view("ABCDHF")) {
      modified.push_back({std::string("\033[1;") + modifier + final_byte, {}});
    }
    for (const char* number : {"2", "3", "5", "6"}) {
      modified.push_back({std::string("\033[") + number + ';' + modifier + '~', {}});
    }
  }
  return modified;
}

bool Defined(const std::vector<KeySequence>& table, const std::string& bytes) {
  for (const KeySequence& entry : table) {
    if (entry.bytes == bytes) return true;
  }
  return false;
}

}  // namespace

std::optional<KeyCodes> KeysOfTerminfoName(std::string_view name) {
  for (const NamedKey& key : kNamedKeys) {
    if (name == key.name) return key.keys;
  }
  // Every other key string: a key the game has no code for (F11, Shift+Up, the keypad's 5 ...).
  if (name.size() >= 2 && name[0] == 'k' && name != "km") return KeyCodes{};
  return std::nullopt;
}

std::vector<KeySequence> KeyTable(const std::vector<KeySequence>& terminal_keys) {
  std::vector<KeySequence> table;
  for (const KeySequence& key : terminal_keys) {
    if (key.bytes.size() >= 2 && key.bytes[0] == kEscapeByte && !Defined(table, key.bytes)) {
      table.push_back(key);
    }
  }
  std::vector<KeySequence> usual(std::begin(kUsualSequences), std::end(kUsualSequences));
  for (KeySequence& key : ModifiedKeys()) usual.push_back(std::move(key));
  for (const KeySequence& key : usual) {
    if (!Defined(table, key.bytes)) table.push_back(key);
  }
  for (const KeySequence& key : kKeypadSequences) {
    bool replaced = false;
    for (KeySequence& entry : table) {
      if (entry.bytes == key.bytes) {
        entry.keys = key.keys;
        replaced = true;
      }
    }
    if (!replaced) table.push_back(key);
  }
  return table;
}

void AppendCharacterKey(char32_t code, KeyQueue& out) {
  if (code == 127) {
    // DEL, what most terminals send for Backspace; Ctrl-H is the game's Backspace code
    // already and goes through as the character it is.
    out.push_back(kKeyBackspace);
  } else if (code == '\r' || code == '\n') {
    out.push_back(kKeyEnter);
  } else if (code == 0) {
    // Ctrl-Space: a 0 would read as the lead-in of an extended key.
  } else if (code < 0x80) {
    out.push_back(static_cast<std::uint8_t>(code));
  } else if (auto byte = UnicodeToCp437(code)) {
    out.push_back(*byte);
  }
}

KeyDecoder::KeyDecoder(std::vector<KeySequence> table, Clock::duration escape_delay)
    : table_(std::move(table)), escape_delay_(escape_delay) {}

void KeyDecoder::Feed(std::string_view bytes, TimePoint now, KeyQueue& out) {
  pending_.append(bytes);
  Decode(now, false, out);
}

std::optional<TimePoint> KeyDecoder::Deadline() const {
  if (!escape_since_) return std::nullopt;
  return *escape_since_ + escape_delay_;
}

void KeyDecoder::Expire(TimePoint now, KeyQueue& out) {
  if (!escape_since_ || now < *escape_since_ + escape_delay_) return;
  Decode(now, true, out);
}

bool KeyDecoder::TakeRepaint() {
  return std::exchange(repaint_, false);
}

void KeyDecoder::Decode(TimePoint now, bool decide_escape, KeyQueue& out) {
  while (start_ < pending_.size()) {
    if (pending_[start_] != kEscapeByte) {
      escape_since_.reset();
      if (!DecodeCharacter(out)) break;
      continue;
    }
    const std::string_view rest = std::string_view(pending_).substr(start_);
    const KeySequence* longest = nullptr;
    bool may_go_on = false;  // the bytes so far begin a longer sequence
    for (const KeySequence& entry : table_) {
      if (entry.bytes.size() <= rest.size()) {
        if (rest.substr(0, entry.bytes.size()) == entry.bytes &&
            (longest == nullptr || entry.bytes.size() > longest->bytes.size())) {
          longest = &entry;
        }
      } else if (std::string_view(entry.bytes).substr(0, rest.size()) == rest) {
        may_go_on = true;
      }
    }
    if (may_go_on && !decide_escape) {
      if (!escape_since_) escape_since_ = now;
      break;
    }
    decide_escape = false;  // only the ESC that was held back: those after it came later
    escape_since_.reset();
    if (longest != nullptr) {
      out.insert(out.end(), longest->keys.begin(), longest->keys.end());
      start_ += longest->bytes.size();
    } else {
      out.push_back(kKeyEscape);  // and the bytes after it afresh
      ++start_;
    }
  }
  pending_.erase(0, start_);
  start_ = 0;
}

bool KeyDecoder::DecodeCharacter(KeyQueue& out) {
  std::mbstate_t state{};
  wchar_t character = 0;
  const std::size_t length =
      std::mbrtowc(&character, pending_.data() + start_, pending_.size() - start_, &state);
  if (length == static_cast<std::size_t>(-2)) return false;  // its next bytes to come
  if (length == static_cast<std::size_t>(-1)) {
    ++start_;  // no character begins with this byte
    return true;
  }
  start_ += length == 0 ? 1 : length;  // 0: the NUL character, one byte
  const auto code = static_cast<char32_t>(character);
  if (code == kRepaintCharacter) {
    repaint_ = true;  // the terminal's key for "draw it all again", never the game's
  } else if (code == kWheelUpCharacter || code == kWheelDownCharacter) {
    // the wheel's, never the game's
  } else {
    AppendCharacterKey(code, out);
  }
  return true;
}

}  // namespace dalvo
