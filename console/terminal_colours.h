// The PC's 16 foreground and 8 background colours on a terminal, in one table: which curses
// colour pair and attributes show a cell, and which pairs to set up, for terminals with 16 or
// more colours, with 8, and with none.
#pragma once

#include <cstdint>
#include <vector>

namespace dalvo {

enum class ColourMode {
  kNone,     // no colours: light backgrounds in reverse video, bright as bold
  kEight,    // 8 x 8 pairs, pair 0 white on black; bright foregrounds as bold
  kSixteen,  // 16 x 8 pairs; bright foregrounds are colours 8-15
};

// Sixteen needs 16 colours and 129 pairs (pairs of 64 and up fail silently where a
// terminal has only 64); eight needs 8 colours and 64 pairs.
ColourMode ChooseColourMode(bool has_colours, int colours, int pairs);

// The curses colour of PC colour 0-15 (PC blue is 1, curses blue 4; 8-15 are 0-7 + 8).
short CursesColour(int pc_colour);

struct CellLook {
  short pair = 0;
  bool bold = false;
  bool reverse = false;
};

// How a cell in PC colours `foreground` (0-15) on `background` (low three bits used) shows.
CellLook LookOf(ColourMode mode, int foreground, int background);

struct PairColours {
  short pair;
  short foreground;  // curses colours
  short background;
};

// The pairs that `mode` uses, pair 0 (white on black by default) left out.
std::vector<PairColours> PairsToAllocate(ColourMode mode);

}  // namespace dalvo
