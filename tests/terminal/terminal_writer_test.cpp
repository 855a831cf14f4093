// The bytes of the terminal writer's updates: only changed cells, the cheapest cursor moves,
// colours only where they change, never a control character for a glyph, bold runs drawn
// whole, the cursor's blank settled. Its erases, its colours and its pictures in real terminal
// types are in the files beside this one.
#include "terminal/terminal_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/cp437.h"
#include "terminal/writer_terminal.h"

namespace dalvo {
namespace {

TEST(TerminalWriterTest, UnchangedScreensCostNothing) {
  Screen screen;
  Put(screen, 1, 1, 15, 1, "unchanged");
  Terminal terminal = Showing(screen);
  EXPECT_EQ(terminal.Update(screen, screen), "");
  EXPECT_EQ(terminal.Update(screen, screen), "");
}

// Each run of changed cells costs one placement and its glyphs; the colours, as the terminal
// has them already, cost nothing; the cursor then goes where the screen has it.
TEST(TerminalWriterTest, ChangedCellsCostAPlacementPerRunAndTheirGlyphs) {
  Screen before;
  Terminal terminal = Showing(before);
  struct Case {
    int column;
    int row;
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {10, 5, "A", "\x1b[5;10HA"}, {3, 2, "Hello", "\x1b[2;3HHello"}, {1, 7, "x", "\x1b[7Hx"},
      {1, 1, "top", "\x1b[Htop"},  {77, 25, "end", "\x1b[25;77Hend"},
  };
  for (const Case& test : cases) {
    Screen after = before;
    after.PlaceCursor(test.column, test.row);
    after.Write(test.text);
    EXPECT_EQ(terminal.Update(before, after), test.bytes) << test.text;
    before = after;
  }
}

// Between two runs on a row: the cheapest of a placement, a move forward, or writing the cells
// between again when they are in the current colours.
TEST(TerminalWriterTest, GapsBetweenRunsCostTheCheapestMove) {
  Screen before;
  Put(before, 10, 3, 15, 1, "1 2");  // two dice, one black cell between them
  Put(before, 11, 3, 7, 0, " ");
  Terminal terminal = Showing(before);

  Screen dice = before;
  Put(dice, 10, 3, 15, 1, "5");
  Put(dice, 12, 3, 15, 1, "6");
  dice.PlaceCursor(13, 3);
  // Back along the row to the first die; the black cell is passed over, so the colours stay
  // (the dice were drawn last, on the erased screen).
  EXPECT_EQ(terminal.Update(before, dice), "\x1b[10G5\x1b[C6");

  Screen text = dice;
  Put(text, 20, 3, 15, 1, "abcdefgh");
  text.PlaceCursor(22, 3);
  Screen changed = text;
  terminal.Update(dice, text);
  Put(changed, 20, 3, 15, 1, "X");
  Put(changed, 23, 3, 15, 1, "Y");
  changed.PlaceCursor(24, 3);
  // Back to column 20 on the same row, then "bc" in the same colours is cheaper to write
  // again than any move.
  EXPECT_EQ(terminal.Update(text, changed), "\x1b[20GXbcY");

  Screen far = changed;
  Put(far, 40, 3, 15, 1, "Z");
  far.PlaceCursor(41, 3);
  EXPECT_EQ(terminal.Update(changed, far), "\x1b[40GZ");
}

TEST(TerminalWriterTest, ColoursChangeOnlyWhereTheyDiffer) {
  Screen before;
  Terminal terminal = Showing(before);
  Screen after;
  Put(after, 1, 2, 14, 0, "ab");  // foreground only
  Put(after, 3, 2, 14, 1, "cd");  // background only
  Put(after, 5, 2, 7, 0, "ef");   // both
  Put(after, 1, 4, 7, 0, "gh");   // as before: nothing
  after.PlaceCursor(3, 4);
  EXPECT_EQ(terminal.Update(before, after), "\x1b[2H\x1b[93mab\x1b[44mcd\x1b[37;40mef\x1b[4Hgh");
  // The colours set last hold across shows.
  Screen next = after;
  Put(next, 1, 6, 7, 0, "i");
  next.PlaceCursor(2, 6);
  EXPECT_EQ(terminal.Update(after, next), "\x1b[6Hi");
}

// The first show resets the terminal with its own sgr0 before any colour, and leaves every
// cell as the screen has it: erased in one go where the terminal can, else written.
TEST(TerminalWriterTest, FirstShowResetsAndDrawsEverything) {
  Screen screen;
  screen.SetForeground(0);
  screen.SetBackground(15);
  screen.Clear();
  Terminal erasing(Xterm256(), ColourMode::kSixteen);
  EXPECT_EQ(erasing.Update(nullptr, screen), "\x1b[H\x1b(B\x1b[m\x1b[30;47m\x1b[J");

  Terminal writing(Plain(), ColourMode::kSixteen);
  const std::string bytes = writing.Update(nullptr, screen);
  EXPECT_EQ(bytes.rfind("\x1b[1;1H\x1b[m\x1b[30m\x1b[47m", 0), 0u) << bytes.substr(0, 40);
  int controls = 0;
  EXPECT_EQ(Printed(bytes, controls), std::string(kScreenColumns * kScreenRows, ' '));
  EXPECT_EQ(controls, 0);
}

// Every character shows as its glyph, the low ones included, and never as a control code.
TEST(TerminalWriterTest, NoCharacterReachesTheTerminalAsAControlCode) {
  Screen screen;
  for (int code = 0; code < 256; ++code) screen.WriteChar(static_cast<std::uint8_t>(code));
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ASCII");
    for (const TerminalStrings& strings : {Plain(), Xterm256()}) {
      Terminal terminal(strings, ColourMode::kSixteen, utf8);
      int controls = 0;
      const std::string printed = Printed(terminal.Update(nullptr, screen), controls);
      EXPECT_EQ(controls, 0);
      if (!strings.ed.empty()) continue;  // blanks erased: the picture above shows them
      std::string wanted;
      for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        wanted += Cp437Glyph(byte, utf8);
      }
      EXPECT_EQ(printed.substr(0, wanted.size()), wanted);
    }
  }
}

// Where bold is drawn (bright foregrounds with 8 colours, or none), a terminal that draws a
// font's bold twice, a pixel apart, draws a pixel into the next cell, which stays until that
// cell is drawn again. So the cells an update draws are those of a full repaint: a run of
// bold glyphs is drawn whole, and the cell after a bold glyph (one drawn, or one replaced) is
// drawn after it. With 16 colours nothing is bold and only what changed is drawn.
TEST(TerminalWriterTest, BoldGlyphsAreDrawnWithTheirRunAndTheCellAfterThem) {
  struct Case {
    const char* what;
    std::string before;  // row 3 from column 1, bright white (bold) '#', grey others, on blue
    std::string after;
    std::string drawn_with_bold;
    std::string drawn_without;
  };
  const Case cases[] = {
      {"a pip replaced by a blank", "# ", "  ", "  ", " "},
      {"a bold glyph beside a glyph", "ab", "#b", "#b", "#"},
      {"a change inside a bold run", "##### ", "##a## ", "##a## ", "a"},
      {"the end of a bold run", "###a", "##ba", "##ba", "b"},
  };
  const auto put = [](Screen& screen, const std::string& text) {
    for (std::size_t index = 0; index < text.size(); ++index) {
      Put(screen, 1 + static_cast<int>(index), 3, text[index] == '#' ? 15 : 7, 1,
          std::string(1, text[index]));
    }
    screen.PlaceCursor(1, 10);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const ColourMode mode : {ColourMode::kEight, ColourMode::kSixteen}) {
      Screen before;
      put(before, c.before);
      Terminal terminal = Showing(before, Xterm256(), mode);
      Screen after;
      put(after, c.after);
      int controls = 0;
      EXPECT_EQ(Printed(terminal.Update(before, after), controls),
                mode == ColourMode::kEight ? c.drawn_with_bold : c.drawn_without);
    }
  }
}

// A blank under the cursor is written again in its own colours (terminals draw the cursor
// in them) where the terminal may show it in others: drawn or erased in the pen's colours, or
// its own colours changed. Where it shows them already, nothing is sent.
TEST(TerminalWriterTest, ABlankUnderTheCursorIsSettledInItsOwnColours) {
  Screen shown;
  Terminal terminal = Showing(shown);
  // The next screen, from the one before: the bytes of its update and of its settling.
  const auto show = [&](int column, int row, int foreground, const std::string& text,
                        int cursor_column, int cursor_row) {
    Screen next = shown;
    Put(next, column, row, foreground, 0, text);
    next.PlaceCursor(cursor_column, cursor_row);
    const std::string update = terminal.Update(shown, next);
    terminal.writer.SettleCursorCell(next);
    shown = next;
    return std::make_pair(update, terminal.writer.Take());
  };
  // The first show drew the blank in its own grey; the pen's yellow since changes nothing.
  EXPECT_EQ(show(1, 2, 14, "1", 2, 2).second, "");
  EXPECT_EQ(show(10, 5, 14, "2", 2, 2).second, "");  // a frame elsewhere
  EXPECT_EQ(show(2, 2, 14, "x", 2, 2).second, "");   // a glyph shows its colours already
  // The blank again, drawn in the pen's yellow where only its background counts.
  EXPECT_EQ(show(2, 2, 7, " ", 2, 2).second, "\x1b[37m \x1b[2G");
  EXPECT_EQ(show(2, 2, 14, " ", 2, 2).second, "\x1b[93m \x1b[2G");  // its own colours changed
  EXPECT_EQ(show(1, 2, 14, "1", 3, 2).second, "");  // to a blank that shows its own grey
  EXPECT_EQ(show(1, 2, 14, "1", 2, 2).second, "");  // and back to one settled before
  // Yellow text erased to the end of the line in the pen's yellow, the cursor on it.
  show(10, 3, 14, "abcdef", 1, 1);
  const auto [erase, settle] = show(10, 3, 7, "      ", 12, 3);
  EXPECT_NE(erase.find("\x1b[K"), std::string::npos) << erase;
  EXPECT_EQ(settle, "\x1b[37m \x1b[12G");
  // A hidden cursor shows in no colours: nothing is settled until it is shown.
  Screen hidden = shown;
  Put(hidden, 20, 3, 14, 0, "z");
  Put(hidden, 21, 3, 7, 0, " ");  // erased in yellow above
  hidden.PlaceCursor(21, 3);
  hidden.ShowCursor(false);
  terminal.Update(shown, hidden);
  terminal.writer.SettleCursorCell(hidden);
  EXPECT_EQ(terminal.writer.Take(), "");
  Screen seen = hidden;
  seen.ShowCursor(true);
  terminal.Update(hidden, seen);
  terminal.writer.SettleCursorCell(seen);
  EXPECT_EQ(terminal.writer.Take(), "\x1b[37m \x1b[21G");
}

// A screen in a larger terminal is drawn at its place; a write into the terminal's last
// column leaves the cursor where no one knows, so it is placed anew.
TEST(TerminalWriterTest, OffsetAndTheLastColumn) {
  Terminal terminal(Xterm256(), ColourMode::kSixteen, true, 30, 100);
  Screen before;
  terminal.Update(nullptr, before, 2, 10);
  Screen after;
  Put(after, 5, 4, 7, 0, "a");
  EXPECT_EQ(terminal.Update(&before, after, 2, 10), "\x1b[6;15Ha");

  Terminal edge = Showing(before);
  Screen last;
  Put(last, 80, 3, 7, 0, "z");
  last.PlaceCursor(1, 4);
  EXPECT_EQ(edge.Update(before, last), "\x1b[3;80Hz\x1b[4H");
}

}  // namespace
}  // namespace dalvo
