// curses keys as game key codes.
#include "terminal/terminal_keys.h"

#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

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

}  // namespace
}  // namespace dalvo
