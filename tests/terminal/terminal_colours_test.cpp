// The PC's colours on a terminal: the mode by what the terminal takes and what the player
// asks, PC colours as ANSI colours, as the nearest of the 256 and as themselves, and the
// attributes that stand in for bright and light colours.
#include "terminal/terminal_colours.h"

#include <gtest/gtest.h>

namespace dalvo {
namespace {

TEST(TerminalColoursTest, ModeFollowsWhatTheTerminalTakesAndWhatThePlayerAsks) {
  struct Case {
    ColourFacts facts;
    ColourMode mode;
  };
  const Case cases[] = {
      {{true, 256, true, false}, ColourMode::kDirect},
      {{true, 8, true, false}, ColourMode::kDirect},  // COLORTERM beside an 8-colour entry
      {{true, 256, false, false}, ColourMode::kIndexed},
      {{true, 88, false, false}, ColourMode::kSixteen},
      {{true, 16, false, false}, ColourMode::kSixteen},
      {{true, 15, false, false}, ColourMode::kEight},
      {{true, 8, false, false}, ColourMode::kEight},
      {{true, 7, false, false}, ColourMode::kNone},
      {{false, -1, false, false}, ColourMode::kNone},
      // The terminal's own palette, as asked; no colours (NO_COLOR) beat everything.
      {{true, 256, true, true}, ColourMode::kSixteen},
      {{true, 256, false, true}, ColourMode::kSixteen},
      {{true, 8, true, true}, ColourMode::kEight},
      {{false, 256, true, false}, ColourMode::kNone},
      // An emulator known to draw 256 colours under a terminal type of 8 (xterm as TERM=xterm):
      // 256, but not where the player keeps the palette or wants no colours.
      {{true, 8, false, false, 256}, ColourMode::kIndexed},
      {{true, 8, true, false, 256}, ColourMode::kDirect},
      {{true, 8, false, true, 256}, ColourMode::kEight},
      {{false, 8, false, false, 256}, ColourMode::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.facts.has_colours << " " << c.facts.colours << " "
                                      << c.facts.direct << " " << c.facts.own_palette);
    EXPECT_EQ(ChooseColourMode(c.facts), c.mode);
  }
}

// Who the terminal is, as its environment says: only the emulator the game runs in directly,
// under a terminal type of its own, counts; not one seen through tmux or GNU screen, whose
// own terminal types say what they draw.
TEST(TerminalColoursTest, AnEmulatorThatSaysWhoItIsDrawsWhatItDraws) {
  struct Case {
    EmulatorHints hints;
    int colours;
  };
  const Case cases[] = {
      {{"xterm", true, false}, 256},        {{"xterm-color", true, false}, 256},
      {{"vte-256color", true, false}, 256}, {{"konsole", true, false}, 256},
      {{"mlterm", true, false}, 256},       {{"xterm", false, false}, 0},
      {{"xterm", true, true}, 0},           {{"screen", true, false}, 0},
      {{"tmux-256color", true, false}, 0},  {{"linux", true, false}, 0},
      {{"vt100", true, false}, 0},          {{nullptr, true, false}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.hints.term ? c.hints.term : "(no TERM)") << " "
                                      << c.hints.says_who << " " << c.hints.in_multiplexer);
    EXPECT_EQ(EmulatorColours(c.hints), c.colours);
  }
}

// Each PC colour: its ANSI number, its red, green and blue, and the nearest of 16-255 (the
// cube's levels are 0, 95, 135, 175, 215, 255, the greys 8, 18, ... 238).
TEST(TerminalColoursTest, PcColoursAsAnsiNumbersAsTheirOwnAndAsTheNearestOf256) {
  struct Case {
    short ansi;
    std::uint32_t rgb;
    int indexed;
  };
  const Case cases[16] = {
      {0, 0x000000, 16},  {4, 0x0000AA, 19},   {2, 0x00AA00, 34},   {6, 0x00AAAA, 37},
      {1, 0xAA0000, 124}, {5, 0xAA00AA, 127},  {3, 0xAA5500, 130},  {7, 0xAAAAAA, 248},
      {8, 0x555555, 240}, {12, 0x5555FF, 63},  {10, 0x55FF55, 83},  {14, 0x55FFFF, 87},
      {9, 0xFF5555, 203}, {13, 0xFF55FF, 207}, {11, 0xFFFF55, 227}, {15, 0xFFFFFF, 231},
  };
  for (int colour = 0; colour < 16; ++colour) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(AnsiColour(colour), cases[colour].ansi);
    EXPECT_EQ(PcRgb(colour), cases[colour].rgb);
    EXPECT_EQ(NearestIndexed(cases[colour].rgb), cases[colour].indexed);
    EXPECT_EQ(LookOf(ColourMode::kIndexed, colour, colour),
              (CellLook{cases[colour].indexed, cases[colour & 7].indexed, false, false}));
    EXPECT_EQ(LookOf(ColourMode::kDirect, colour, colour).foreground,
              kDirectColour | static_cast<int>(cases[colour].rgb));
  }
}

// Every one of the 16 x 8 combinations shows its own colours in each mode.
TEST(TerminalColoursTest, EveryCombinationShowsItsColours) {
  for (ColourMode mode : {ColourMode::kSixteen, ColourMode::kEight}) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      for (int background = 0; background < 16; ++background) {
        const CellLook look = LookOf(mode, foreground, background);
        SCOPED_TRACE(::testing::Message() << (mode == ColourMode::kSixteen ? 16 : 8) << " colours, "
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

// Without colours every state a colour shows stays visible in reverse video, which every
// terminal draws, whatever it does with bold: the highlights (light grey), the player whose
// turn it is (black on cyan) and a marked die's black frame on blue, beside the white of the
// others. Bright is bold besides.
TEST(TerminalColoursTest, WithoutColoursLightBackgroundsAndDarkOnBlueAreReversed) {
  EXPECT_EQ(LookOf(ColourMode::kEight, 7, 0), (CellLook{7, 0, false, false}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 0, 15), (CellLook{-1, -1, false, true}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 14, 15), (CellLook{-1, -1, true, true}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 14, 0), (CellLook{-1, -1, true, false}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 0, 3), (CellLook{-1, -1, false, true}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 3, 0), (CellLook{-1, -1, false, false}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 15, 1), (CellLook{-1, -1, true, false}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 14, 1), (CellLook{-1, -1, true, false}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 0, 1), (CellLook{-1, -1, false, true}));
  EXPECT_EQ(LookOf(ColourMode::kNone, 0, 0), (CellLook{-1, -1, false, false}));
}

}  // namespace
}  // namespace dalvo
