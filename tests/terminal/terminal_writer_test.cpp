// The bytes the terminal writer sends: only changed cells, the cheapest cursor moves, colours
// only where they change, erases where they are cheaper, never a control character for a
// glyph; and, through an emulated terminal, that every screen shows as it should.
#include "terminal/terminal_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "flow/program.h"
#include "support/autoplayer.h"
#include "terminal/cp437.h"
#include "terminal/terminal_picture.h"
#include "terminal/terminal_strings.h"

// clang-format off
#include <curses.h>
#include <term.h>  // last: its capability names are macros
// clang-format on

namespace dalvo {
namespace {

// As terminfo has them for xterm-256color.
TerminalStrings Xterm256() {
  TerminalStrings strings;
  strings.cup = "\x1b[%i%p1%d;%p2%dH";
  strings.hpa = "\x1b[%i%p1%dG";
  strings.cuf = "\x1b[%p1%dC";
  strings.cuf1 = "\x1b[C";
  strings.sgr0 = "\x1b(B\x1b[m";
  strings.bold = "\x1b[1m";
  strings.rev = "\x1b[7m";
  strings.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  strings.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  strings.clear = "\x1b[H\x1b[2J";
  strings.ed = "\x1b[J";
  strings.el = "\x1b[K";
  strings.ech = "\x1b[%p1%dX";
  strings.back_colour_erase = true;
  strings.ansi_attributes = true;
  strings.ansi_cup = true;
  return strings;
}

// A terminal whose strings are not to be combined: each is sent as terminfo has it.
TerminalStrings Plain() {
  TerminalStrings strings;
  strings.cup = "\x1b[%i%p1%d;%p2%dH";
  strings.cuf1 = "\x1b[C";
  strings.sgr0 = "\x1b[m";
  strings.bold = "\x1b[1m";
  strings.rev = "\x1b[7m";
  strings.setaf = "\x1b[3%p1%dm";
  strings.setab = "\x1b[4%p1%dm";
  return strings;
}

// `text` at `column`, `row` of `screen` in `foreground` on `background`.
void Put(Screen& screen, int column, int row, int foreground, int background,
         std::string_view text) {
  screen.SetForeground(foreground);
  screen.SetBackground(background);
  screen.PlaceCursor(column, row);
  screen.Write(text);
}

// A writer and the terminal it draws on; every update is checked on the terminal's picture.
struct Terminal {
  Terminal(TerminalStrings strings, ColourMode mode, bool utf8 = true, int height = kScreenRows,
           int width = kScreenColumns)
      : back_colour_erase(strings.back_colour_erase),
        writer(std::move(strings), mode, utf8),
        picture(height, width, utf8, back_colour_erase),
        mode(mode) {
    writer.Reset(height, width);
  }

  // The bytes that draw `after` over `before`, once the terminal shows `after` from them.
  std::string Update(const Screen* before, const Screen& after, int top = 0, int left = 0,
                     bool surround = false) {
    writer.Update(before, after, top, left);
    const std::string bytes = writer.Take();
    picture.Feed(bytes);
    EXPECT_EQ(picture.Differences(after, top, left, mode, surround), "");
    return bytes;
  }
  std::string Update(const Screen& before, const Screen& after) { return Update(&before, after); }

  bool back_colour_erase;
  TerminalWriter writer;
  TerminalPicture picture;
  ColourMode mode;
};

// A terminal of 80 x 25 that shows `shown`.
Terminal Showing(const Screen& shown, TerminalStrings strings = Xterm256(),
                 ColourMode mode = ColourMode::kSixteen, bool utf8 = true) {
  Terminal terminal(std::move(strings), mode, utf8);
  terminal.Update(nullptr, shown);
  return terminal;
}

// What is left of `bytes` without its escape sequences; `controls` counts the control
// characters among that.
std::string Printed(const std::string& bytes, int& controls) {
  std::string text;
  controls = 0;
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    const auto byte = static_cast<unsigned char>(bytes[index]);
    if (byte == 0x1b && index + 1 < bytes.size() && bytes[index + 1] == '[') {
      index += 2;
      while (index < bytes.size() && (bytes[index] < 0x40 || bytes[index] > 0x7e)) ++index;
    } else if (byte == 0x1b && index + 1 < bytes.size() && bytes[index + 1] == '(') {
      index += 2;
    } else {
      if (byte < 0x20 || byte == 0x7f) ++controls;
      text += bytes[index];
    }
  }
  return text;
}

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

// With 8 colours a bright foreground is bold; going back to a dark one needs a reset, in the
// same sequence.
TEST(TerminalWriterTest, EightColoursShowBrightForegroundsAsBold) {
  Screen before;
  Terminal terminal = Showing(before, Xterm256(), ColourMode::kEight);
  Screen after;
  Put(after, 1, 3, 14, 1, "a");
  Put(after, 2, 3, 6, 1, "b");
  after.PlaceCursor(3, 3);
  EXPECT_EQ(terminal.Update(before, after), "\x1b[3H\x1b[1;33;44ma\x1b[0;33;44mb");

  // Where the strings are not ECMA-48 ones, each goes out on its own.
  Terminal plain = Showing(before, Plain(), ColourMode::kEight);
  EXPECT_EQ(plain.Update(before, after),
            "\x1b[3;1H\x1b[1m\x1b[33m\x1b[44ma\x1b[m\x1b[33m\x1b[44mb");
}

// With 256 colours and with direct colours every combination shows the PC's colours (the
// nearest, or exactly) in ECMA-48's forms, combined where terminfo's are those, else by
// terminfo's strings; direct colours are never in terminfo, so they always go out so.
TEST(TerminalWriterTest, IndexedAndDirectColoursShowThePcColours) {
  Screen every;
  for (int foreground = 0; foreground < 16; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      Put(every, 1 + background * 2, 1 + foreground, foreground, background, "x");
    }
  }
  TerminalStrings rxvt = Plain();
  rxvt.setaf = "\x1b[38;5;%p1%dm";
  rxvt.setab = "\x1b[48;5;%p1%dm";
  struct Case {
    TerminalStrings strings;
    ColourMode mode;
    std::string yellow_on_grey;
  };
  const Case cases[] = {
      {Xterm256(), ColourMode::kIndexed, "\x1b[38;5;227;48;5;248m"},
      {rxvt, ColourMode::kIndexed, "\x1b[38;5;227m\x1b[48;5;248m"},
      {Xterm256(), ColourMode::kDirect, "\x1b[38;2;255;255;85;48;2;170;170;170m"},
      {rxvt, ColourMode::kDirect, "\x1b[38;2;255;255;85m\x1b[48;2;170;170;170m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yellow_on_grey.substr(1));
    Terminal terminal(c.strings, c.mode);
    terminal.Update(nullptr, every);  // the picture checks every cell's colours
    Screen before;
    Terminal single = Showing(before, c.strings, c.mode);
    Screen after;
    Put(after, 1, 3, 14, 7, "a");
    const std::string bytes = single.Update(before, after);
    EXPECT_NE(bytes.find(c.yellow_on_grey + "a"), std::string::npos) << bytes.substr(1);
  }
}

TEST(TerminalWriterTest, WithoutColoursLightBackgroundsAreReversed) {
  Screen before;
  TerminalStrings strings = Plain();
  strings.setaf.clear();
  strings.setab.clear();
  Terminal terminal = Showing(before, strings, ColourMode::kNone);
  Screen after;
  Put(after, 1, 1, 0, 7, "a");
  Put(after, 2, 1, 15, 0, "b");
  after.PlaceCursor(3, 1);
  // (b is bold: the cell after it is written too.)
  EXPECT_EQ(terminal.Update(before, after), "\x1b[7ma\x1b[m\x1b[1mb\x1b[m \x1b[1;3H");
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

// Shows `screens` one over the other through the writer, in a window of the screen's size and
// centred in a larger one; the picture is checked after every update (see Terminal), and the
// first screen that fails ends the run.
void ShowInWindowsOfTwoSizes(const TerminalStrings& strings, ColourMode mode,
                             const std::vector<Screen>& screens) {
  for (const auto& [height, width] : {std::pair{kScreenRows, kScreenColumns}, std::pair{31, 97}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    Terminal terminal(strings, mode, true, height, width);
    const int top = (height - kScreenRows) / 2;
    const int left = (width - kScreenColumns) / 2;
    terminal.writer.Blank(0, 0, height, width);
    const Screen* before = nullptr;
    for (const Screen& shown : screens) {
      terminal.Update(before, shown, top, left, true);
      before = &shown;
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Through the strings of real terminal types, with and without bce, colours and ECMA-48
// strings, in a window of the screen's size and a larger one, every screen of a long run of
// changes (clears, text, boxes, highlights, blanked rows) shows exactly.
TEST(TerminalWriterTest, EveryTerminalTypeShowsEveryScreen) {
  std::mt19937 random(7);
  const auto draw = [&](int below) {
    return static_cast<int>(random() % static_cast<unsigned>(below));
  };
  std::vector<Screen> screens;
  Screen screen;
  for (int step = 0; step < 60; ++step) {
    switch (draw(6)) {
      case 0:
        screen.SetForeground(draw(16));
        screen.SetBackground(draw(8));
        screen.Clear();
        break;
      case 1:  // a box of line glyphs, as the dice are drawn
        for (int row = 0; row < 3; ++row) {
          screen.SetForeground(15);
          screen.SetBackground(1);
          screen.PlaceCursor(10 + 8 * draw(5), 2 + row);
          for (const std::uint8_t glyph : {201, 205, 254, 205, 187})
            screen.WriteChar(row == 1 ? glyph : 205);
        }
        break;
      case 2:  // a highlighted row of the card
        Put(screen, 40, 3 + draw(20), draw(16), draw(8), "Three of a kind   27");
        break;
      case 3:  // blanks over text, to the end of a row or within it
        Put(screen, 1 + draw(79), 1 + draw(24), 7, draw(2) * 7,
            std::string(static_cast<std::size_t>(1 + draw(40)), ' '));
        break;
      default: {
        std::string text;
        for (int length = draw(30); length > 0; --length)
          text += static_cast<char>(draw(256) % 224 + 32);
        Put(screen, 1 + draw(60), 1 + draw(24), draw(16), draw(8), text);
      }
    }
    screen.PlaceCursor(1 + draw(80), 1 + draw(25));
    screens.push_back(screen);
  }
  for (const char* type : {"xterm-256color", "xterm", "tmux-256color", "linux", "vt100", "screen",
                           "rxvt-unicode-256color"}) {
    int error = 0;
    ASSERT_EQ(setupterm(type, -1, &error), OK) << type;
    const int colours = tigetnum("colors");
    const ColourMode mode = ChooseColourMode({colours > 0, colours, tigetflag("RGB") > 0, false});
    const TerminalStrings strings = ReadTerminalStrings(mode);
    del_curterm(cur_term);
    SCOPED_TRACE(type);
    ShowInWindowsOfTwoSizes(strings, mode, screens);
    if (::testing::Test::HasFailure()) return;
  }
}

// A whole game of two players, every screen it shows drawn over the one before, in a window of
// its size and centred in a larger one, on terminals that erase in the current background
// (with 16 and with 8 colours), that erase in their own colours, and that have no colours:
// each picture must be the screen, erased cells included, which tmux's capture leaves out.
TEST(TerminalWriterTest, AWholeGameShowsOnTerminalsOfEveryErase) {
  std::vector<Screen> screens;
  {
    testing::TestGame game(3);
    testing::Autoplayer player(game, {.players = 2, .seed = 4});
    game.device.WhenShown([&](const Screen& shown) {
      if (screens.empty() || !(shown == screens.back())) screens.push_back(shown);
    });
    ASSERT_EQ(RunProgram(game.game, 0), 0) << player.Confusion();
    ASSERT_EQ(player.GamesFinished(), 1) << player.Confusion();
  }
  for (const char* type : {"xterm-256color", "linux", "tmux-256color", "vt100"}) {
    SCOPED_TRACE(type);
    int error = 0;
    ASSERT_EQ(setupterm(type, -1, &error), OK);
    const int colours = tigetnum("colors");
    const ColourMode mode = ChooseColourMode({colours > 0, colours, false, false});
    const TerminalStrings strings = ReadTerminalStrings(mode);
    del_curterm(cur_term);
    ShowInWindowsOfTwoSizes(strings, mode, screens);
    if (::testing::Test::HasFailure()) return;
  }
}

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
    ASSERT_EQ(setupterm(test.type, -1, &error), OK);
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
