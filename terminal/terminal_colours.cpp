#include "terminal/terminal_colours.h"

namespace dalvo {

namespace {

constexpr short kCursesOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Without colours, black and blue (the dice) show as they are; every lighter background, such
// as the light grey of the highlights and the cyan of the player whose turn it is, shows in
// reverse video.
constexpr int kBlue = 1;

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
      return {CursesColour(foreground), CursesColour(background), false, false};
    case ColourMode::kEight:
      return {CursesColour(foreground & 7), CursesColour(background), bright, false};
    case ColourMode::kNone:
      break;
  }
  return {-1, -1, bright, background > kBlue};
}

}  // namespace dalvo
