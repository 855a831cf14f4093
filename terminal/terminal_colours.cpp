#include "terminal/terminal_colours.h"

#include "console/colours.h"

namespace dalvo {

namespace {

// The ANSI number of each PC colour 0-7: the PC counts blue as 1, ANSI counts red as 1.
constexpr short kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

ColourMode ChooseColourMode(bool has_colours, int colours) {
  if (!has_colours || colours < 8) return ColourMode::kNone;
  if (colours >= 16) return ColourMode::kSixteen;
  return ColourMode::kEight;
}

short AnsiColour(int pc_colour) {
  const int colour = pc_colour & 15;
  return static_cast<short>(kAnsiOfPc[colour & 7] + (colour >= 8 ? 8 : 0));
}

CellLook LookOf(ColourMode mode, int foreground, int background) {
  foreground &= 15;
  background &= 7;
  const bool bright = foreground >= 8;
  switch (mode) {
    case ColourMode::kSixteen:
      return {AnsiColour(foreground), AnsiColour(background), false, false};
    case ColourMode::kEight:
      return {AnsiColour(foreground & 7), AnsiColour(background), bright, false};
    case ColourMode::kNone:
      break;
  }
  // Without colours, black and blue (the dice) show as they are; every lighter background,
  // such as the light grey of the highlights and the cyan of the player whose turn it is,
  // shows in reverse video.
  return {-1, -1, bright, background > kBlue};
}

}  // namespace dalvo
