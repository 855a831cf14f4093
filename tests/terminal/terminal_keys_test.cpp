// The key decoder: bytes in, the game's key codes out, at the times of a clock of the test's
// own; and the key table that terminfo and the usual sequences make for each terminal type.
#include "terminal/terminal_keys.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <clocale>
#include <string>
#include <vector>

#include "terminal/terminal_input.h"
#include "terminal/terminfo_keys.h"

// clang-format off
#include <term.h>  // last: its capability names are macros
// clang-format on

namespace dalvo {
namespace {

using std::chrono::milliseconds;

const TimePoint kStart = TimePoint() + std::chrono::hours(1);

// The keys `bytes` make when they all come at once and nothing more comes.
KeyQueue Decoded(const std::vector<KeySequence>& table, const std::string& bytes) {
  KeyDecoder decoder(table);
  KeyQueue out;
  decoder.Feed(bytes, kStart, out);
  decoder.Expire(kStart + kEscapeDelay, out);
  return out;
}

// The C library's character rules of `name` for this thread, while it lives.
class ThreadLocale {
 public:
  explicit ThreadLocale(const char* name)
      : locale_(newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))),
        previous_(uselocale(locale_)) {}
  ~ThreadLocale() {
    uselocale(previous_);
    freelocale(locale_);
  }
  ThreadLocale(const ThreadLocale&) = delete;
  ThreadLocale& operator=(const ThreadLocale&) = delete;

 private:
  locale_t locale_;
  locale_t previous_;
};

// The table of a terminal type: its terminfo entry's key strings and the usual ones.
std::vector<KeySequence> TableOf(const char* type) {
  int error = 0;
  EXPECT_EQ(setupterm(type, -1, &error), 0) << type;
  std::vector<KeySequence> table = KeyTable(TerminfoKeySequences());
  del_curterm(cur_term);
  return table;
}

TEST(TerminalKeysTest, TheEscapeDelayIsTwentyFiveMillisecondsUnlessEscdelaySaysOtherwise) {
  EXPECT_EQ(kEscapeDelay, milliseconds(25));
  const struct {
    const char* value;  // nullptr: unset
    Clock::duration delay;
  } cases[] = {{nullptr, milliseconds(25)}, {"400", milliseconds(400)}, {"0", milliseconds(0)},
               {"", milliseconds(25)},      {"ten", milliseconds(25)},  {"-5", milliseconds(25)},
               {"25ms", milliseconds(25)}};
  const char* saved = getenv("ESCDELAY");
  const std::string kept = saved != nullptr ? saved : "";
  for (const auto& c : cases) {
    if (c.value != nullptr) {
      setenv("ESCDELAY", c.value, 1);
    } else {
      unsetenv("ESCDELAY");
    }
    EXPECT_EQ(EscapeDelay(), c.delay) << (c.value != nullptr ? c.value : "unset");
  }
  if (saved != nullptr) {
    setenv("ESCDELAY", kept.c_str(), 1);
  } else {
    unsetenv("ESCDELAY");
  }
}

// Every key in every terminal type the game is tried in, in both cursor key modes; the
// keypad as a PC's with NumLock off; ESC typed ahead of other keys stays ESC.
TEST(TerminalKeysTest, SequencesBecomeGameKeyCodesInEveryTerminalType) {
  const struct {
    std::string bytes;
    KeyQueue keys;
  } common[] = {
      {"\033[A", {0, 72}},
      {"\033OA", {0, 72}},
      {"\033[B", {0, 80}},
      {"\033OB", {0, 80}},
      {"\033[D", {0, 75}},
      {"\033OD", {0, 75}},
      {"\033[C", {0, 77}},
      {"\033OC", {0, 77}},
      {"\033[H", {0, 71}},
      {"\033[F", {0, 79}},
      {"\033[5~", {0, 73}},
      {"\033[6~", {0, 81}},
      {"\033[2~", {0, 82}},
      {"\033[3~", {0, 83}},
      {"\033OP", {0, 59}},
      {"\033[21~", {0, 68}},
      {"\033[7~", {0, 71}},
      {"\033[8~", {0, 79}},
      {"\033[11~", {0, 59}},
      {"\033[[E", {0, 63}},
      // The application keypad: 8 2 4 6 / 7 1 9 3 / 0 . / 5, ENTER and the operators.
      {"\033Ox\033Or\033Ot\033Ov", {0, 72, 0, 80, 0, 75, 0, 77}},
      {"\033Ow\033Oq\033Oy\033Os", {0, 71, 0, 79, 0, 73, 0, 81}},
      {"\033Op\033On\033Ou", {0, 82, 0, 83}},
      {"\033OM\033Ok\033Om\033Oj\033Oo", {13, '+', '-', '*', '/'}},
      {"\033OE\033[E", {}},  // 5 in normal mode
      // Keys the game has no code for, as a whole: F11, Shift+Up, Ctrl+Right, Alt+Delete.
      {"\033[23~", {}},
      {"\033[1;2A", {}},
      {"\033[1;5C", {}},
      {"\033[3;3~", {}},
      // ESC, and ESC typed ahead of other keys: ESC, then each key as its own.
      {"\033", {27}},
      {"\033ab", {27, 'a', 'b'}},
      {"\0331", {27, '1'}},
      {"\033\033", {27, 27}},
      {"\033[", {27, '['}},
      {"\033O", {27, 'O'}},
      {"\033\033[A", {27, 0, 72}},
      {"\033[1;5", {27, '[', '1', ';', '5'}},
      {"\033[200~x\033[201~", {27, '[', '2', '0', '0', '~', 'x', 27, '[', '2', '0', '1', '~'}},
      {"\x7f\x08\r\n", {8, 8, 13, 13}},
  };
  const struct {
    const char* type;
    std::string bytes;
    KeyQueue keys;
  } own[] = {
      {"linux", "\033[[A\033[[B", {0, 59, 0, 60}},
      {"linux", "\033[G", {}},
      {"rxvt-unicode-256color", "\033[7~\033[8~", {0, 71, 0, 79}},
      {"rxvt-unicode-256color", "\033[1~\033[4~", {}},  // its Find and Select keys
      {"xterm", "\033[1~\033[4~", {0, 71, 0, 79}},
      {"linux", "\033[1~\033[4~", {0, 71, 0, 79}},
      {"rxvt-unicode-256color", "\033Oa", {}},  // Ctrl+Up
      {"vt100", "\033Oq", {0, 79}},             // its keypad's 1 (ka1), where a PC has End
      {"xterm", "\033[1;5A\033[1;2H", {}},
      {"screen", "\033[1~\033[4~", {0, 71, 0, 79}},
  };
  const ThreadLocale rules("C.UTF-8");
  for (const char* type : {"xterm", "xterm-256color", "tmux-256color", "screen", "linux", "vt100",
                           "rxvt-unicode-256color"}) {
    SCOPED_TRACE(type);
    const std::vector<KeySequence> table = TableOf(type);
    for (const auto& c : common) EXPECT_EQ(Decoded(table, c.bytes), c.keys) << c.bytes.substr(1);
    for (const auto& c : own) {
      if (std::string(c.type) != type) continue;
      EXPECT_EQ(Decoded(table, c.bytes), c.keys) << c.bytes;
    }
  }
}

// What the terminal calls a key comes first; the keypad's keys are where a PC has them.
TEST(TerminalKeysTest, TheTableTakesTheTerminalsOwnKeysThenTheUsualOnesThenTheKeypad) {
  const std::vector<KeySequence> table =
      KeyTable({{"\033[1~", {}}, {"\033[Z", {0, 15}}, {"\033Ow", {0, 59}}, {"\177", {8}}});
  const ThreadLocale rules("C.UTF-8");
  EXPECT_EQ(Decoded(table, "\033[1~"), KeyQueue{});         // the terminal's Find, not Home
  EXPECT_EQ(Decoded(table, "\033[Z"), (KeyQueue{0, 15}));   // its own key
  EXPECT_EQ(Decoded(table, "\033Ow"), (KeyQueue{0, 71}));   // the keypad's 7 is Home
  EXPECT_EQ(Decoded(table, "\033[4~"), (KeyQueue{0, 79}));  // the usual End
  EXPECT_EQ(Decoded(table, "\177"), (KeyQueue{8}));
  EXPECT_EQ(KeysOfTerminfoName("kcuu1"), (KeyCodes{0, 72}));
  EXPECT_EQ(KeysOfTerminfoName("kf11"), KeyCodes{});
  EXPECT_EQ(KeysOfTerminfoName("kUP5"), KeyCodes{});
  EXPECT_EQ(KeysOfTerminfoName("km"), std::nullopt);  // the meta key flag, no key
  EXPECT_EQ(KeysOfTerminfoName("cup"), std::nullopt);
}

// ESC is decided at its own deadline, 25 ms after it came, whatever came meanwhile: the rest
// of a sequence within it makes the key, after it the bytes are keys of their own.
TEST(TerminalKeysTest, EscapeIsDecidedAtItsDeadline) {
  const std::vector<KeySequence> table = KeyTable({});
  const ThreadLocale rules("C.UTF-8");
  const milliseconds delay(25);
  const auto at = [&](int ms) { return kStart + milliseconds(ms); };
  {
    SCOPED_TRACE("ESC alone");
    KeyDecoder decoder(table);
    KeyQueue out;
    decoder.Feed("\033", at(0), out);
    EXPECT_EQ(decoder.Deadline(), at(0) + delay);
    decoder.Expire(at(25) - std::chrono::nanoseconds(1), out);
    EXPECT_EQ(out, KeyQueue{});
    decoder.Expire(at(25), out);
    EXPECT_EQ(out, KeyQueue{27});
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
  }
  {
    SCOPED_TRACE("a sequence in pieces within the delay");
    KeyDecoder decoder(table);
    KeyQueue out;
    decoder.Feed("\033", at(0), out);
    decoder.Feed("[", at(10), out);
    EXPECT_EQ(decoder.Deadline(), at(0) + delay);  // from the ESC, not from the last byte
    decoder.Feed("A", at(24), out);
    EXPECT_EQ(out, (KeyQueue{0, 72}));
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
  }
  {
    SCOPED_TRACE("the rest after the deadline");
    KeyDecoder decoder(table);
    KeyQueue out;
    decoder.Feed("\033O", at(0), out);
    decoder.Expire(at(25), out);
    decoder.Feed("D", at(80), out);
    EXPECT_EQ(out, (KeyQueue{27, 'O', 'D'}));
  }
  {
    SCOPED_TRACE("bytes read late are read as they came together");
    KeyDecoder decoder(table);
    KeyQueue out;
    decoder.Feed("\033", at(0), out);
    decoder.Feed("OD", at(200), out);  // the device reads what came before it decides
    EXPECT_EQ(out, (KeyQueue{0, 75}));
  }
  {
    SCOPED_TRACE("a second ESC has a deadline of its own");
    KeyDecoder decoder(table);
    KeyQueue out;
    decoder.Feed("\033", at(0), out);
    decoder.Feed("\033", at(20), out);
    EXPECT_EQ(out, KeyQueue{27});
    EXPECT_EQ(decoder.Deadline(), at(20) + delay);
    decoder.Expire(at(44), out);
    EXPECT_EQ(out, KeyQueue{27});
    decoder.Expire(at(45), out);
    EXPECT_EQ(out, (KeyQueue{27, 27}));
  }
  {
    SCOPED_TRACE("another delay");
    KeyDecoder decoder(table, milliseconds(400));
    KeyQueue out;
    decoder.Feed("\033", at(0), out);
    decoder.Expire(at(399), out);
    EXPECT_EQ(out, KeyQueue{});
    decoder.Expire(at(400), out);
    EXPECT_EQ(out, KeyQueue{27});
  }
}

// A byte that makes no character is dropped alone, and the key behind it still counts, in one
// piece or byte by byte; a lone lead byte waits for the rest of its character.
TEST(TerminalKeysTest, BytesBecomeKeysAndStrayBytesAreDropped) {
  const std::string burst = std::string(300, '\xE9') + "a";
  const struct {
    std::string bytes;
    KeyQueue utf8;
    KeyQueue c;
  } cases[] = {
      {"\xC3\xA9", {0x82}, {}},                              // é
      {"\xC3\xBC\xC2\xA3\xC3\x87", {0x81, 0x9C, 0x80}, {}},  // ü £ Ç
      {"\xE2\x82\xAC", {}, {}},                              // € is not in the code page
      {"\xE9"
       "a",
       {'a'},
       {'a'}},  // a Latin-1 é
      {"\xFF\x80"
       "b",
       {'b'},
       {'b'}},  // never a lead byte; a lone continuation
      {"\xC3"
       "1",
       {'1'},
       {'1'}},                                // a lead byte, and no more of its character
      {"\xC3\xC3\xA9", {0x82}, {}},           // ... then a whole one
      {"\xC3\033[A", {0, 72}, {0, 72}},       // ESC breaks the character off
      {std::string("\0a", 2), {'a'}, {'a'}},  // NUL
      {"\033"
       "1",
       {27, '1'},
       {27, '1'}},
      {burst, {'a'}, {'a'}},
  };
  const std::vector<KeySequence> table = KeyTable({});
  for (const char* locale : {"C.UTF-8", "C"}) {
    const ThreadLocale rules(locale);
    const bool utf8 = std::string(locale) == "C.UTF-8";
    for (const auto& c : cases) {
      EXPECT_EQ(Decoded(table, c.bytes), utf8 ? c.utf8 : c.c) << locale << ", " << c.bytes.size();
      KeyDecoder decoder(table);
      KeyQueue out;
      for (const char byte : c.bytes) decoder.Feed(std::string(1, byte), kStart, out);
      decoder.Expire(kStart + kEscapeDelay, out);
      EXPECT_EQ(out, utf8 ? c.utf8 : c.c) << locale << " byte by byte, " << c.bytes.size();
    }
  }
}

// Ctrl-L is the terminal's, never the game's, and Ctrl-Y and Ctrl-E are st's wheel; every
// other control character is a key.
TEST(TerminalKeysTest, CtrlLAsksForARepaintAndTheWheelsKeysAreNone) {
  KeyDecoder decoder(KeyTable({}));
  KeyQueue out;
  decoder.Feed(
      "a\x0c"
      "b",
      kStart, out);
  EXPECT_EQ(out, (KeyQueue{'a', 'b'}));
  EXPECT_TRUE(decoder.TakeRepaint());
  EXPECT_FALSE(decoder.TakeRepaint());
  decoder.Feed("\x19\x19\x05\x12\x14\x01\x04\x06\x18\x1a", kStart, out);
  EXPECT_EQ(out, (KeyQueue{'a', 'b', 18, 20, 1, 4, 6, 24, 26}));
  EXPECT_FALSE(decoder.TakeRepaint());
}

// A flood (a paste, a stuck key) is decoded in time proportional to its length.
TEST(TerminalKeysTest, AFloodIsDecodedWhole) {
  const ThreadLocale rules("C.UTF-8");
  std::string flood;
  for (int index = 0; index < 50'000; ++index) flood += index % 2 == 0 ? "\xE9" : "\033[Aq";
  KeyDecoder decoder(KeyTable({}));
  KeyQueue out;
  for (std::size_t at = 0; at < flood.size(); at += 4096) {
    decoder.Feed(std::string_view(flood).substr(at, 4096), kStart, out);
  }
  ASSERT_EQ(out.size(), 25'000u * 3);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 72);
  EXPECT_EQ(out[2], 'q');
  EXPECT_EQ(out.back(), 'q');
}

}  // namespace
}  // namespace dalvo
