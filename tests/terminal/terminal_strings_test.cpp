// The terminfo strings the writer is given, as each terminal type has them.
#include "terminal/terminal_strings.h"

#include <gtest/gtest.h>

#include <string>

// clang-format off
#include <term.h>  // last: its capability names are macros
// clang-format on

namespace dalvo {
namespace {

// What the writer is told of a terminal's erases comes from its terminfo entry.
TEST(TerminalStringsTest, ErasesAsTheTerminalTypeHasThem) {
  const struct {
    const char* type;
    bool back_colour_erase;
    bool erases_characters;
  } cases[] = {
      {"xterm-256color", true, true}, {"linux", true, true},   {"tmux-256color", false, false},
      {"screen", false, false},       {"vt100", false, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.type);
    int error = 0;
    ASSERT_EQ(setupterm(test.type, -1, &error), 0);
    const TerminalStrings strings = ReadTerminalStrings(ColourMode::kEight);
    del_curterm(cur_term);
    EXPECT_EQ(strings.back_colour_erase, test.back_colour_erase);
    EXPECT_EQ(!strings.ech.empty(), test.erases_characters);
    EXPECT_EQ(strings.el, "\x1b[K");
    EXPECT_EQ(strings.ed, "\x1b[J");
    EXPECT_FALSE(strings.clear.empty());
  }
}

TEST(TerminalWriterTest, PaddingIsRemoved) {
  EXPECT_EQ(WithoutPadding("\x1b[m\x0f$<2>"), "\x1b[m\x0f");
  EXPECT_EQ(WithoutPadding("a$<5*/>b$c"), "ab$c");
  EXPECT_EQ(Parameterised("\x1b[%i%p1%d;%p2%dH$<5>", 4, 9), "\x1b[5;10H");
}

}  // namespace
}  // namespace dalvo
