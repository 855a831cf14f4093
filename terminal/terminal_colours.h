// The PC's 16 foreground and 8 background colours on a terminal, in one table: which terminal
// colours and attributes show a cell, for terminals with 16 or more colours, with 8, and with
// none.
#pragma once

namespace dalvo {

enum class ColourMode {
  kNone,     // no colours: backgrounds other than black and blue in reverse video, bright as
             // bold
  kEight,    // 8 colours; bright foregrounds as bold
  kSixteen,  // 16 colours; bright foregrounds are colours 8-15
};

// Sixteen needs 16 colours, eight needs 8. The writer sets each cell's colours itself, so
// the terminal's number of colour pairs does not matter.
ColourMode ChooseColourMode(bool has_colours, int colours);

// The ANSI colour number of PC colour 0-15 (PC blue is 1, ANSI blue 4; 8-15 are 0-7 + 8).
short AnsiColour(int pc_colour);

// What a terminal is told to show a cell: colours as terminal colour numbers, -1 for none
// (the mode without colours), and the attributes.
struct CellLook {
  short foreground = -1;
  short background = -1;
  bool bold = false;
  bool reverse = false;
  bool operator==(const CellLook&) const = default;
};

// How a cell in PC colours `foreground` (0-15) on `background` (low three bits used) shows.
CellLook LookOf(ColourMode mode, int foreground, int background);

}  // namespace dalvo
