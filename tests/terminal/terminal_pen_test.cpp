// The colours and attributes the writer's pen sends: bright as bold with 8 colours, the PC's
// colours with 256 and with direct colours, reverse video without colours.
#include "terminal/terminal_pen.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/writer_terminal.h"

namespace dalvo {
namespace {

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

}  // namespace
}  // namespace dalvo
