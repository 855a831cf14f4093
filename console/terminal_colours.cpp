/*
 * Maps PC colours to curses pairs and attributes. The mode chosen from the terminal's abilities
 * must be the same one given to PairsToAllocate and LookOf, because the two pair numberings
 * differ. Both functions take their numbers from the same helpers, so a cell's pair is one that
 * was set up.
 */
#include "console/terminal_colours.h"

namespace dalvo {

namespace {

// Swaps bits 0 and 2, red and blue: PC 1 becomes 4, PC 6 becomes 3.
constexpr short kCursesOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kLightGrey = 7;

// Runs from 1 to 15 * 8 + 7 + 1 = 128, leaving pair 0 alone; hence the 129 pairs asked for below.
short SixteenPair(int foreground, int background) {
  return static_cast<short>(foreground * 8 + background + 1);
}

// Pair 0 is white on black, which curses gives without setting it up.
short EightPair(int foreground, int background) {
  // White on black gives 0, black on light grey 7 * 8 + 7 = 63, the last of 64 pairs.
  return static_cast<short>((7 - foreground) * 8 + background);
}

}  // namespace

ColourMode ChooseColourMode(bool has_colours, int colours, int pairs) {
  if (!has_colours || colours < 8 || pairs < 64) return ColourMode::kNone;
  if (colours >= 16 && pairs >= 129) return ColourMode::kSixteen;
  return ColourMode::kEight;
}

short CursesColour(int pc_colour) {
  const int colour = pc_colour & 15;
  return static_cast<short>(kCursesOfPc[colour & 7] + (colour >= 8 ? 8 : 0));
}

CellLook LookOf(ColourMode mode, int foreground, int background) {
  foreground &= 15;
  background &= 7;
  const bool bright = foreground >= 8;
  switch (mode) {
    case ColourMode::kSixteen:
      return {SixteenPair(foreground, background), false, false};
    case ColourMode::kEight:
      // Yellow (14) on blue (1) becomes pair (7 - 6) * 8 + 1 = 9 in bold.
      return {EightPair(foreground & 7, background), bright, false};
    case ColourMode::kNone:
      break;
  }
  return {0, bright, background == kLightGrey};
}

std::vector<PairColours> PairsToAllocate(ColourMode mode) {
  std::vector<PairColours> pairs;
  if (mode == ColourMode::kSixteen) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      for (int background = 0; background < 8; ++background) {
        pairs.push_back({SixteenPair(foreground, background), CursesColour(foreground),
                         CursesColour(background)});
      }
    }
  } else if (mode == ColourMode::kEight) {
    for (int foreground = 0; foreground < 8; ++foreground) {
      for (int background = 0; background < 8; ++background) {
        const short pair = EightPair(foreground, background);
        if (pair != 0) pairs.push_back({pair, CursesColour(foreground), CursesColour(background)});
      }
    }
  }
  return pairs;
}

}  // namespace dalvo
