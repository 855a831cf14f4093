#include "terminal/terminal_colours.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "console/colours.h"

namespace dalvo {

namespace {

// The ANSI number of each PC colour 0-7: the PC counts blue as 1, ANSI counts red as 1.
constexpr short kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::uint32_t kPcRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The levels of each of red, green and blue in the colour cube 16-231.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

int Channel(std::uint32_t rgb, int shift) {
  return static_cast<int>((rgb >> shift) & 0xFF);
}

int DistanceSquared(std::uint32_t a, std::uint32_t b) {
  int sum = 0;
  for (int shift : {16, 8, 0}) {
    const int difference = Channel(a, shift) - Channel(b, shift);
    sum += difference * difference;
  }
  return sum;
}

std::uint32_t IndexedRgb(int index) {
  if (index >= 232) {
    const auto grey = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return grey << 16 | grey << 8 | grey;
  }
  const int cube = index - 16;
  return static_cast<std::uint32_t>(kCubeLevels[cube / 36] << 16 | kCubeLevels[cube / 6 % 6] << 8 |
                                    kCubeLevels[cube % 6]);
}

}  // namespace

int EmulatorColours(const EmulatorHints& hints) {
  if (!hints.says_who || hints.in_multiplexer || hints.term == nullptr) return 0;
  const std::string_view term = hints.term;
  for (const std::string_view family : {"xterm", "vte", "konsole", "mlterm"}) {
    if (term.substr(0, family.size()) == family) return 256;
  }
  return 0;
}

ColourMode ChooseColourMode(const ColourFacts& facts) {
  if (!facts.has_colours || facts.colours < 8) return ColourMode::kNone;
  if (!facts.own_palette) {
    if (facts.direct) return ColourMode::kDirect;
    if (std::max(facts.colours, facts.emulator_colours) >= 256) return ColourMode::kIndexed;
  }
  if (facts.colours >= 16) return ColourMode::kSixteen;
  return ColourMode::kEight;
}

short AnsiColour(int pc_colour) {
  const int colour = pc_colour & 15;
  return static_cast<short>(kAnsiOfPc[colour & 7] + (colour >= 8 ? 8 : 0));
}

std::uint32_t PcRgb(int pc_colour) {
  return kPcRgb[pc_colour & 15];
}

int NearestIndexed(std::uint32_t rgb) {
  int best = 16;
  int best_distance = std::numeric_limits<int>::max();
  for (int index = 16; index < 256; ++index) {
    const int distance = DistanceSquared(rgb, IndexedRgb(index));
    if (distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return best;
}

CellLook LookOf(ColourMode mode, int foreground, int background) {
  foreground &= 15;
  background &= 7;
  const bool bright = foreground >= 8;
  switch (mode) {
    case ColourMode::kDirect:
      return {kDirectColour | static_cast<int>(PcRgb(foreground)),
              kDirectColour | static_cast<int>(PcRgb(background)), false, false};
    case ColourMode::kIndexed:
      return {NearestIndexed(PcRgb(foreground)), NearestIndexed(PcRgb(background)), false, false};
    case ColourMode::kSixteen:
      return {AnsiColour(foreground), AnsiColour(background), false, false};
    case ColourMode::kEight:
      return {AnsiColour(foreground & 7), AnsiColour(background), bright, false};
    case ColourMode::kNone:
      break;
  }
  // Without colours every state a colour shows must show in what every terminal draws,
  // reverse video, whatever it does with bold: every light background (the highlights, the
  // player whose turn it is) and black on blue (a marked die's frame, beside the white of the
  // others) show reversed. Bright is bold besides.
  const bool reverse = background > kBlue || (background == kBlue && foreground == kBlack);
  return {-1, -1, bright, reverse};
}

}  // namespace dalvo
