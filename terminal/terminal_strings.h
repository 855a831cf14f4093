// The strings the terminal writer needs, read from the terminal's terminfo entry, and
// whether they are the ECMA-48 ones that may be shortened and combined.
#pragma once

#include <string>
#include <string_view>

#include "terminal/terminal_colours.h"

namespace dalvo {

// A terminal's strings from terminfo, padding removed; empty where it has none.
struct TerminalStrings {
  std::string cup;   // cursor to row, column (0-based parameters)
  std::string hpa;   // cursor to column on the same row
  std::string cuf;   // cursor forward by n
  std::string cuf1;  // cursor forward by one
  std::string sgr0;  // all attributes and colours off
  std::string bold;
  std::string rev;
  std::string setaf;  // foreground colour
  std::string setab;  // background colour
  std::string clear;  // the whole screen erased, the cursor to the top left
  std::string ed;     // erase from the cursor to the end of the screen
  std::string el;     // erase from the cursor to the end of the line
  std::string ech;    // erase n characters from the cursor, which stays
  // Erased cells take the current background colour (bce); without it they take the
  // terminal's own colours, so they are erased only where a cell shows no colour.
  bool back_colour_erase = false;
  // Set when setaf and setab number the colours as the PC does (blue 1, red 4), as the old
  // setf and setb do, rather than in the ANSI order (red 1, blue 4).
  bool pc_colour_order = false;
  // Set when the colour and attribute strings are the ECMA-48 ones (ESC [ 3x m, ESC [ 1 m,
  // ...): several then go into one ESC [ a ; b m.
  bool ansi_attributes = false;
  // Set when cup is ESC [ row ; column H: its shorter forms ESC [ row H and ESC [ H then do.
  bool ansi_cup = false;
  // Writing the bottom-right cell scrolls the screen (automatic margins without the
  // glitch that keeps the cursor in the last column): that cell is left alone.
  bool scrolls_at_bottom_right = false;
};

// Needs the terminal set up (setupterm or newterm); `mode` says which colours are used.
TerminalStrings ReadTerminalStrings(ColourMode mode);

// The terminal's terminfo string `name`, padding removed; empty where it has none.
std::string TerminfoString(const char* name);
// `text` without terminfo padding (`$<5>`, `$<2*/>`), which only slow terminals need.
std::string WithoutPadding(std::string_view text);
// terminfo string `format` with its parameters filled in, padding removed.
std::string Parameterised(const std::string& format, int first, int second = 0);

}  // namespace dalvo
