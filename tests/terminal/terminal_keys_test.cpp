// curses keys and the bytes curses reads as game key codes.
#include "terminal/terminal_keys.h"

#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include <clocale>
#include <string>
#include <vector>

#include "console/keys.h"

namespace dalvo {
namespace {

KeyQueue Decoded(bool function_key, std::uint32_t code) {
  KeyQueue out;
  DecodeKey(function_key, code, out);
  return out;
}

TEST(TerminalKeysTest, KeysBecomeGameKeyCodes) {
  const struct {
    bool function_key;
    std::uint32_t code;
    KeyQueue expected;
  } cases[] = {
      {true, KEY_UP, {0, 72}},
      {true, KEY_DOWN, {0, 80}},
      {true, KEY_LEFT, {0, 75}},
      {true, KEY_RIGHT, {0, 77}},
      {true, KEY_HOME, {0, 71}},
      {true, KEY_END, {0, 79}},
      {true, KEY_PPAGE, {0, 73}},
      {true, KEY_NPAGE, {0, 81}},
      {true, KEY_IC, {0, 82}},
      {true, KEY_DC, {0, 83}},
      {true, KEY_F(1), {0, 59}},
      {true, KEY_F(10), {0, 68}},
      {true, KEY_BACKSPACE, {8}},
      {false, 127, {8}},
      {false, 8, {8}},
      {true, KEY_ENTER, {13}},
      {false, '\r', {13}},
      {false, '\n', {13}},
      {false, 27, {27}},
      {false, 'a', {'a'}},
      {false, ' ', {' '}},
      {false, U'é', {0x82}},
      {false, U'ü', {0x81}},
      {false, U'£', {0x9C}},
      {false, U'€', {}},
      {false, 0, {}},
      {true, KEY_RESIZE, {}},
      {true, KEY_MOUSE, {}},
      {true, KEY_F(11), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decoded(c.function_key, c.code), c.expected)
        << (c.function_key ? "key " : "character ") << c.code;
  }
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

// What curses reads, byte by byte: a byte that makes no character is dropped alone, and the
// key behind it still counts.
TEST(TerminalKeysTest, BytesBecomeKeysAndStrayBytesAreDropped) {
  std::vector<int> burst(300, 0xE9);
  burst.push_back('a');
  const struct {
    std::vector<int> read;
    KeyQueue utf8;
    KeyQueue c;
  } cases[] = {
      {{0xC3, 0xA9}, {0x82}, {}},          // é
      {{0xE9, 'a'}, {'a'}, {'a'}},         // a Latin-1 é
      {{0xFF, 0x80, 'b'}, {'b'}, {'b'}},   // never a lead byte; a lone continuation
      {{0xC3, '1'}, {'1'}, {'1'}},         // a lead byte, and no more of its character
      {{0xC3, 0xC3, 0xA9}, {0x82}, {}},    // ... then a whole one
      {{0xC3, KEY_UP}, {0, 72}, {0, 72}},  // a key code breaks the character off
      {{0, 'a'}, {'a'}, {'a'}},            // NUL
      {{27, '1'}, {27, '1'}, {27, '1'}},  {burst, {'a'}, {'a'}},
  };
  for (const char* locale : {"C.UTF-8", "C"}) {
    const ThreadLocale rules(locale);
    const bool utf8 = std::string(locale) == "C.UTF-8";
    for (const auto& c : cases) {
      KeyDecoder decoder;
      KeyQueue out;
      for (int key : c.read) decoder.Feed(key, out);
      EXPECT_EQ(out, utf8 ? c.utf8 : c.c) << locale << ", from " << c.read.front();
    }
  }
}

}  // namespace
}  // namespace dalvo
