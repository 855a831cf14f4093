// The bytes the terminal writer sends: only changed cells, the cheapest cursor moves, colours
// only where they change, never a control character for a glyph.
#include "terminal/terminal_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/cp437.h"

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

// A writer that has shown `shown` on an 80 x 25 terminal, its bytes taken.
TerminalWriter Showing(const Screen& shown, TerminalStrings strings = Xterm256(),
                       ColourMode mode = ColourMode::kSixteen, bool utf8 = true) {
  TerminalWriter writer(std::move(strings), mode, utf8);
  writer.Reset(kScreenRows, kScreenColumns);
  writer.Update(nullptr, shown, 0, 0);
  writer.Take();
  return writer;
}

std::string Update(TerminalWriter& writer, const Screen& before, const Screen& after) {
  writer.Update(&before, after, 0, 0);
  return writer.Take();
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
  TerminalWriter writer = Showing(screen);
  EXPECT_EQ(Update(writer, screen, screen), "");
  EXPECT_EQ(Update(writer, screen, screen), "");
}

// Each run of changed cells costs one placement and its glyphs; the colours, as the terminal
// has them already, cost nothing; the cursor then goes where the screen has it.
TEST(TerminalWriterTest, ChangedCellsCostAPlacementPerRunAndTheirGlyphs) {
  Screen before;
  TerminalWriter writer = Showing(before);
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
    EXPECT_EQ(Update(writer, before, after), test.bytes) << test.text;
    before = after;
  }
}

// Between two runs on a row: the cheapest of a placement, a move forward, or writing the cells
// between again when they are in the current colours.
TEST(TerminalWriterTest, GapsBetweenRunsCostTheCheapestMove) {
  Screen before;
  Put(before, 10, 3, 15, 1, "1 2");  // two dice, one black cell between them
  Put(before, 11, 3, 7, 0, " ");
  TerminalWriter writer = Showing(before);

  Screen dice = before;
  Put(dice, 10, 3, 15, 1, "5");
  Put(dice, 12, 3, 15, 1, "6");
  dice.PlaceCursor(13, 3);
  // Back along the row to the first die; the black cell is passed over, so the colours stay.
  EXPECT_EQ(Update(writer, before, dice), "\x1b[10G\x1b[97;44m5\x1b[C6");

  Screen text = dice;
  Put(text, 20, 3, 15, 1, "abcdefgh");
  text.PlaceCursor(22, 3);
  Screen changed = text;
  writer.Update(&dice, text, 0, 0);
  writer.Take();
  Put(changed, 20, 3, 15, 1, "X");
  Put(changed, 23, 3, 15, 1, "Y");
  changed.PlaceCursor(24, 3);
  // Back to column 20 on the same row, then "bc" in the same colours is cheaper to write
  // again than any move.
  EXPECT_EQ(Update(writer, text, changed), "\x1b[20GXbcY");

  Screen far = changed;
  Put(far, 40, 3, 15, 1, "Z");
  far.PlaceCursor(41, 3);
  EXPECT_EQ(Update(writer, changed, far), "\x1b[40GZ");
}

TEST(TerminalWriterTest, ColoursChangeOnlyWhereTheyDiffer) {
  Screen before;
  TerminalWriter writer = Showing(before);
  Screen after;
  Put(after, 1, 2, 14, 0, "ab");  // foreground only
  Put(after, 3, 2, 14, 1, "cd");  // background only
  Put(after, 5, 2, 7, 0, "ef");   // both
  Put(after, 1, 4, 7, 0, "gh");   // as before: nothing
  after.PlaceCursor(3, 4);
  EXPECT_EQ(Update(writer, before, after), "\x1b[2H\x1b[93mab\x1b[44mcd\x1b[37;40mef\x1b[4Hgh");
  // The colours set last hold across shows.
  Screen next = after;
  Put(next, 1, 6, 7, 0, "i");
  next.PlaceCursor(2, 6);
  EXPECT_EQ(Update(writer, after, next), "\x1b[6Hi");
}

// The first show resets the terminal with its own sgr0 and draws every cell.
TEST(TerminalWriterTest, FirstShowResetsAndDrawsEverything) {
  Screen screen;
  screen.SetForeground(0);
  screen.SetBackground(15);
  screen.Clear();
  TerminalWriter writer(Xterm256(), ColourMode::kSixteen, true);
  writer.Reset(kScreenRows, kScreenColumns);
  writer.Update(nullptr, screen, 0, 0);
  const std::string bytes = writer.Take();
  EXPECT_EQ(bytes.rfind("\x1b[H\x1b(B\x1b[m\x1b[30;47m", 0), 0u) << bytes.substr(0, 40);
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
    TerminalWriter writer(Xterm256(), ColourMode::kSixteen, utf8);
    writer.Reset(kScreenRows, kScreenColumns);
    writer.Update(nullptr, screen, 0, 0);
    int controls = 0;
    const std::string printed = Printed(writer.Take(), controls);
    EXPECT_EQ(controls, 0);
    std::string wanted;
    for (int code = 0; code < 256; ++code) {
      const auto byte = static_cast<std::uint8_t>(code);
      wanted += Cp437Glyph(byte, utf8);
    }
    EXPECT_EQ(printed.substr(0, wanted.size()), wanted);
  }
}

// With 8 colours a bright foreground is bold; going back to a dark one needs a reset, in the
// same sequence.
TEST(TerminalWriterTest, EightColoursShowBrightForegroundsAsBold) {
  Screen before;
  TerminalWriter writer = Showing(before, Xterm256(), ColourMode::kEight);
  Screen after;
  Put(after, 1, 3, 14, 1, "a");
  Put(after, 2, 3, 6, 1, "b");
  after.PlaceCursor(3, 3);
  EXPECT_EQ(Update(writer, before, after), "\x1b[3H\x1b[1;33;44ma\x1b[0;33;44mb");

  // Where the strings are not ECMA-48 ones, each goes out on its own.
  TerminalWriter plain = Showing(before, Plain(), ColourMode::kEight);
  EXPECT_EQ(Update(plain, before, after),
            "\x1b[3;1H\x1b[1m\x1b[33m\x1b[44ma\x1b[m\x1b[33m\x1b[44mb");
}

TEST(TerminalWriterTest, WithoutColoursLightBackgroundsAreReversed) {
  Screen before;
  TerminalStrings strings = Plain();
  strings.setaf.clear();
  strings.setab.clear();
  TerminalWriter writer = Showing(before, strings, ColourMode::kNone);
  Screen after;
  Put(after, 1, 1, 0, 7, "a");
  Put(after, 2, 1, 15, 0, "b");
  after.PlaceCursor(3, 1);
  EXPECT_EQ(Update(writer, before, after), "\x1b[7ma\x1b[m\x1b[1mb");
}

// A screen in a larger terminal is drawn at its place; a write into the terminal's last
// column leaves the cursor where no one knows, so it is placed anew.
TEST(TerminalWriterTest, OffsetAndTheLastColumn) {
  TerminalWriter writer(Xterm256(), ColourMode::kSixteen, true);
  writer.Reset(30, 100);
  Screen before;
  writer.Update(nullptr, before, 2, 10);
  writer.Take();
  Screen after;
  Put(after, 5, 4, 7, 0, "a");
  writer.Update(&before, after, 2, 10);
  EXPECT_EQ(writer.Take(), "\x1b[6;15Ha");

  TerminalWriter edge = Showing(before);
  Screen last;
  Put(last, 80, 3, 7, 0, "z");
  last.PlaceCursor(1, 4);
  EXPECT_EQ(Update(edge, before, last), "\x1b[3;80Hz\x1b[4H");
}

// Where writing the bottom-right cell would scroll the screen, it is left alone.
TEST(TerminalWriterTest, BottomRightCellOnlyWhereItDoesNotScroll) {
  Screen before;
  Screen after;
  after.SetBackground(1);
  after.Clear();
  for (const bool scrolls : {false, true}) {
    TerminalStrings strings = Xterm256();
    strings.scrolls_at_bottom_right = scrolls;
    TerminalWriter writer = Showing(before, strings);
    int controls = 0;
    const std::string bytes = Update(writer, before, after);
    EXPECT_EQ(Printed(bytes, controls).size(), kScreenColumns * kScreenRows - (scrolls ? 1u : 0u));
  }
}

TEST(TerminalWriterTest, PaddingIsRemoved) {
  EXPECT_EQ(WithoutPadding("\x1b[m\x0f$<2>"), "\x1b[m\x0f");
  EXPECT_EQ(WithoutPadding("a$<5*/>b$c"), "ab$c");
  EXPECT_EQ(Parameterised("\x1b[%i%p1%d;%p2%dH$<5>", 4, 9), "\x1b[5;10H");
}

}  // namespace
}  // namespace dalvo
