// The PC's 16 foreground and 8 background colours on a terminal, in one table: which terminal
// colours and attributes show a cell, for terminals that take any colour, with 256 colours,
// 16, 8 and none.
#pragma once

#include <cstdint>

namespace dalvo {

enum class ColourMode {
  kNone,     // no colours: dark on colour and light backgrounds in reverse video, bright as
             // bold
  kEight,    // 8 colours, the terminal's palette; bright foregrounds as bold
  kSixteen,  // 16 colours, the terminal's palette; bright foregrounds are colours 8-15
  kIndexed,  // 256 colours: the nearest of the colour cube and grey ramp (16-255)
  kDirect,   // any colour, sent as red, green and blue: the PC's exactly
};

// What the game learns about a terminal's colours before it draws.
struct ColourFacts {
  bool has_colours = false;  // and NO_COLOR is unset or empty
  int colours = 0;           // terminfo's colors
  bool direct = false;       // COLORTERM=truecolor or 24bit, or terminfo's RGB or Tc
  bool own_palette = false;  // DALVO_PALETTE=terminal: the terminal's palette is kept
  // What the terminal emulator is known to draw whatever the terminal type says (256 where
  // it says who it is, EmulatorColours); 0: only terminfo knows.
  int emulator_colours = 0;
};

// What the environment says of the terminal emulator that the game runs in directly.
struct EmulatorHints {
  const char* term = nullptr;   // TERM
  bool says_who = false;        // XTERM_VERSION, VTE_VERSION, KONSOLE_VERSION or MLTERM
  bool in_multiplexer = false;  // TMUX or STY: tmux or GNU screen between
};
// 256 where an emulator that draws 256 colours (xterm, VTE's terminals, konsole, mlterm) says
// it is the one the game runs in, with a terminal type of its own family (xterm*, vte*,
// konsole*, mlterm*), with no tmux or GNU screen between; else 0. Debian's xterm starts with
// TERM=xterm, whose terminfo has 8 colours, yet draws 256.
int EmulatorColours(const EmulatorHints& hints);

// Direct colour wherever the terminal takes it, else 256 colours, else the terminal's own 16
// or 8; the terminal's palette if the player asks for it. The writer sets each cell's colours
// itself, so the terminal's number of colour pairs does not matter.
ColourMode ChooseColourMode(const ColourFacts& facts);

// The ANSI colour number of PC colour 0-15 (PC blue is 1, ANSI blue 4; 8-15 are 0-7 + 8).
short AnsiColour(int pc_colour);
// PC colour 0-15 as 0xRRGGBB.
std::uint32_t PcRgb(int pc_colour);
// The index of the colour of 16-255 (the 6 x 6 x 6 cube, then 24 greys) nearest to `rgb`.
int NearestIndexed(std::uint32_t rgb);

// A terminal colour in a CellLook: 0-255 a palette index, kDirectColour | 0xRRGGBB a colour
// sent as red, green and blue, -1 none (the mode without colours).
inline constexpr int kDirectColour = 1 << 24;

// What a terminal is told to show a cell: its colours and attributes.
struct CellLook {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool reverse = false;
  bool operator==(const CellLook&) const = default;
};

// How a cell in PC colours `foreground` (0-15) on `background` (low three bits used) shows.
CellLook LookOf(ColourMode mode, int foreground, int background);

}  // namespace dalvo
