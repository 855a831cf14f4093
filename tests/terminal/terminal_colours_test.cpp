// The PC's colours on a terminal: the mode by the number of colours, PC colours as ANSI
// colours, and the attributes that stand in for bright and light colours.
#include "terminal/terminal_colours.h"

#include <gtest/gtest.h>

namespace dalvo {
namespace {

TEST(TerminalColoursTest, ModeFollowsTheNumberOfColours) {
  EXPECT_EQ(ChooseColourMode(true, 256), ColourMode::kSixteen);
  EXPECT_EQ(ChooseColourMode(true, 16), ColourMode::kSixteen);
  EXPECT_EQ(ChooseColourMode(true, 15), ColourMode::kEight);
  EXPECT_EQ(ChooseColourMode(true, 8), ColourMode::kEight);
  EXPECT_EQ(ChooseColourMode(true, 7), ColourMode::kNone);
  EXPECT_EQ(ChooseColourMode(false, -1), ColourMode::kNone);
}

TEST(TerminalColoursTest, PcColoursBecomeAnsiColours) {
  const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int colour = 0; colour < 16; ++colour) EXPECT_EQ(AnsiColour(colour), expected[colour]);
}

// Every one of the 16 x 8 combinations shows its own colours in each mode.
TEST(TerminalColoursTest, EveryCombinationShowsItsColours) {
  for (ColourMode mode : {ColourMode::kSixteen, ColourMode::kEight}) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      for (int background = 0; background < 16; ++background) {
        const CellLook look = LookOf(mode, foreground, background);
        SCOPED_TRACE(testing::Message() << (mode == ColourMode::kSixteen ? 16 : 8) << " colours, "
                                        << foreground << " on " << background);
        EXPECT_EQ(look.background, AnsiColour(background & 7));  // 15 shows as 7
        if (mode == ColourMode::kSixteen) {
          EXPECT_EQ(look.foreground, AnsiColour(foreground));
          EXPECT_FALSE(look.bold);
        } else {
          EXPECT_EQ(look.foreground, AnsiColour(foreground & 7));
          EXPECT_EQ(look.bold, foreground >= 8);
        }
        EXPECT_FALSE(look.reverse);
      }
    }
  }
}

// Without colours every state a colour shows stays visible: the highlights (light grey) and
// the player whose turn it is (black on cyan) in reverse video, a marked die's black frame
// plain beside the bold white of the others on blue.
TEST(TerminalColoursTest, WithoutColoursLightBackgroundsAreReversed) {
  EXPECT_EQ(LookOf(ColourMode::kEight, 7, 0), (CellLook{7, 0, false, false}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 0, 15), (CellLook{-1, -1, false, true}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 14, 15), (CellLook{-1, -1, true, true}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 14, 0), (CellLook{-1, -1, true, false}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 0, 3), (CellLook{-1, -1, false, true}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 3, 0), (CellLook{-1, -1, false, false}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 15, 1), (CellLook{-1, -1, true, false}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 0, 1), (CellLook{-1, -1, false, false}));
}

}  // namespace
}  // namespace dalvo
