// What the terminal shows for every character and every colour pair of the screen model:
// code page 437 glyphs in UTF-8 (0x01-0x1F and 0x7F as glyphs, never control codes), visible
// ASCII look-alikes without UTF-8, and all 16 x 8 colours with 256, 16, 8 and no colours.
#include <gtest/gtest.h>

#include <memory>

#include "terminal/terminal_looks.h"
#include "terminal/terminal_pane.h"

namespace dalvo::testing {
namespace {

std::unique_ptr<TmuxPane> StartCharts(const std::string& term, const std::string& locale) {
  auto pane = std::make_unique<TmuxPane>(ProgramCommand(ProbeBinary(), "keys", term, locale));
  EXPECT_TRUE(pane->AwaitText(24, 1, "ready")) << GridDump(pane->Grid());
  return pane;
}

// Character c stands at row c / 16 + 1, column 2 (c % 16) + 1 of the probe's chart.
TEST(TerminalChartsTest, EveryCharacterShowsItsGlyphOrAVisibleLookAlike) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    const bool utf8 = std::string(locale) == "C.UTF-8";
    auto pane = StartCharts("xterm-256color", locale);
    const PaneGrid grid = pane->Grid();
    for (int code = 0; code < 256; ++code) {
      const std::uint8_t byte = static_cast<std::uint8_t>(code);
      const std::string shown = GridText(grid, code / 16 + 1, 2 * (code % 16) + 1, 1);
      const std::string wanted = Glyph(byte, utf8);
      EXPECT_EQ(shown, wanted) << "character " << code << "\n" << GridDump(grid);
      if (!utf8 && code != 0 && code != ' ' && code != 255) {
        EXPECT_NE(shown, " ") << code;
      }
    }
  }
}

TEST(TerminalChartsTest, EveryColourPairShowsItsColours) {
  // 256-colour terminals take the 16-colour way; xterm and screen have 8 colours.
  for (const char* term : {"tmux-256color", "xterm", "screen", "vt100"}) {
    SCOPED_TRACE(term);
    auto pane = StartCharts(term, "C.UTF-8");
    const PaneGrid grid = pane->Grid();
    for (int foreground = 0; foreground < 16; ++foreground) {
      for (int column = 0; column < 9; ++column) {
        const int background = column == 8 ? 15 : column;  // 15 shows as 7
        const Look wanted = ExpectedLook(term, foreground, background);
        ASSERT_GE(static_cast<int>(grid.size()), foreground + 1) << GridDump(grid);
        ASSERT_GE(grid[foreground].size(), 49u) << GridDump(grid);
        const PaneCell& cell = grid[foreground][40 + column];
        EXPECT_EQ(cell.text, "X");
        EXPECT_TRUE(cell.foreground == wanted.foreground && cell.background == wanted.background &&
                    cell.bold == wanted.bold && cell.reverse == wanted.reverse)
            << foreground << " on " << background << ": fg " << cell.foreground << " bg "
            << cell.background << " bold " << cell.bold << " reverse " << cell.reverse;
      }
    }
  }
}

}  // namespace
}  // namespace dalvo::testing
