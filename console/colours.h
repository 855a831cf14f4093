// The PC's sixteen text colours by name, as the screen model stores them: 0-7 serve as
// foregrounds and backgrounds, 8-15 as foregrounds only (a background keeps its low three
// bits, so a background of white shows as light grey).
#pragma once

namespace dalvo {

enum PcColour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

}  // namespace dalvo
