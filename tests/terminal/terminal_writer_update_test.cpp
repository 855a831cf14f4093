// The writer's erases: blanks are erased where that is cheaper than writing them, in the
// background they need, never into the bottom-right cell where writing there would scroll,
// and a screen centred in a larger window is drawn on one erase of all of it.
#include <gtest/gtest.h>

#include <string>

#include "terminal/terminal_writer.h"
#include "terminal/writer_terminal.h"

namespace dalvo {
namespace {

// Where writing the bottom-right cell would scroll the screen, it is left alone, unless an
// erase can blank it.
TEST(TerminalWriterTest, BottomRightCellOnlyWhereItDoesNotScroll) {
  Screen before;
  Screen after;
  after.SetBackground(1);
  after.Clear();
  for (const bool scrolls : {false, true}) {
    TerminalStrings strings = Plain();
    strings.scrolls_at_bottom_right = scrolls;
    Terminal writing(strings, ColourMode::kSixteen);
    writing.writer.Update(nullptr, before, 0, 0);
    writing.writer.Take();
    writing.writer.Update(&before, after, 0, 0);
    int controls = 0;
    EXPECT_EQ(Printed(writing.writer.Take(), controls).size(),
              kScreenColumns * kScreenRows - (scrolls ? 1u : 0u));

    strings = Xterm256();
    strings.scrolls_at_bottom_right = scrolls;
    Terminal erasing = Showing(before, strings);
    erasing.Update(before, after);  // every cell blue, the last one too
  }
}

// Blanks are erased where that is cheaper than writing them: a screen cleared to a new colour,
// the end of a row, a run within it, the rows at the bottom; two blanks are cheaper written.
TEST(TerminalWriterTest, ErasesWhereCheaper) {
  Screen text;
  for (int row = 1; row <= kScreenRows; ++row) Put(text, 1, row, 7, 0, "0123456789 text of a row");
  text.PlaceCursor(1, 1);
  struct Case {
    const char* what;
    void (*change)(Screen&);
    std::string bytes;
  };
  const Case cases[] = {
      {"cleared to blue",
       [](Screen& screen) {
         screen.SetBackground(1);
         screen.Clear();
       },
       "\x1b[44m\x1b[J"},
      {"end of a row", [](Screen& screen) { Put(screen, 6, 3, 7, 0, std::string(19, ' ')); },
       "\x1b[3;6H\x1b[K\x1b[H"},
      {"run in a row", [](Screen& screen) { Put(screen, 2, 4, 7, 0, std::string(8, ' ')); },
       "\x1b[4;2H\x1b[8X\x1b[H"},
      {"the bottom rows",
       [](Screen& screen) {
         for (int row = 20; row <= kScreenRows; ++row)
           Put(screen, 1, row, 7, 0, std::string(24, ' '));
       },
       "\x1b[20H\x1b[J\x1b[H"},
      {"two blanks", [](Screen& screen) { Put(screen, 3, 5, 7, 0, "  "); }, "\x1b[5;3H  \x1b[H"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    Terminal terminal = Showing(text);
    Screen after = text;
    test.change(after);
    after.PlaceCursor(1, 1);
    EXPECT_EQ(terminal.Update(text, after), test.bytes);
  }
}

// A first paint of a screen centred in a window costs the same in any window larger than the
// screen: the whole window is blanked in one erase. Where erasing would not give black (no
// bce), the blank around the screen is written instead; the picture is right either way.
TEST(TerminalWriterTest, CentredScreenOnABlankedWindow) {
  Screen title;
  title.SetForeground(0);
  title.SetBackground(15);
  title.Clear();
  Put(title, 6, 2, 0, 15, "A TITLE");
  Put(title, 28, 25, 0, 15, "<Press any Key to Begin>");
  title.PlaceCursor(52, 25);
  const auto first_paint = [&](TerminalStrings strings, int height, int width) {
    Terminal terminal(std::move(strings), ColourMode::kSixteen, true, height, width);
    const int top = (height - kScreenRows) / 2;
    const int left = (width - kScreenColumns) / 2;
    terminal.writer.Blank(0, 0, height, width);
    return terminal.Update(nullptr, title, top, left, true).size();
  };
  EXPECT_LT(first_paint(Xterm256(), kScreenRows, kScreenColumns), 100u);
  const std::size_t larger = first_paint(Xterm256(), 30, 100);
  EXPECT_LT(larger, 500u);
  // Only the placements' longer row and column numbers add: a digit or two for each row.
  EXPECT_LE(first_paint(Xterm256(), 100, 300), larger + 2 * kScreenRows + 10);
  TerminalStrings no_bce = Xterm256();
  no_bce.back_colour_erase = false;
  EXPECT_GT(first_paint(no_bce, 30, 100), 30u * 100 - kScreenRows * kScreenColumns);
}

}  // namespace
}  // namespace dalvo
