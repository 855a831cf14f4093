// Showing the screen model: the writer sends the cells that changed since the last show
// (every cell after a resize or a resume, when the terminal may have drawn meanwhile), in one
// write, centred in a larger window. A window of 24 rows shows the model with one row folded
// away; a smaller one shows a message with the size needed instead.
#pragma once

#include <optional>
#include <string>

#include "console/screen.h"
#include "terminal/terminal_colours.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_strings.h"
#include "terminal/terminal_writer.h"

namespace dalvo {

class TerminalDisplay {
 public:
  TerminalDisplay(TerminalOutput& output, TerminalStrings strings, ColourMode mode, bool utf8);

  void SetWindowSize(int rows, int columns);
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  // Below 80 x 24: the screen cannot be shown.
  bool TooSmall() const;

  // Shows `screen` unless the terminal shows it already.
  void Show(const Screen& screen);
  // The next show redraws every cell (after Ctrl-L, a resize or a resume).
  void RepaintAll() { repaint_ = true; }
  // Whether a full repaint of what was shown is due.
  bool RepaintDue() const { return repaint_ && shown_valid_; }
  void Repaint() { Paint(shown_); }

  // Whether the size message on the terminal is the one for this size.
  bool SizeMessageCurrent() const { return message_shown_ && !repaint_; }
  // Draws the size message; returns its words, as the spoken mode says them.
  std::string ShowSizeMessage();
  // Takes the size message away, if it is shown: then the screen is repainted in full, and it
  // returns true.
  bool EndSizeMessage();

  // Writes what leaves the terminal as the way out expects it (see TerminalWriter::HandBack).
  void HandBack();

 private:
  void Paint(const Screen& screen);
  bool OneRowShort() const;
  void Send() { output_.Send(writer_.Take()); }

  TerminalOutput& output_;
  TerminalWriter writer_;  // the screen is drawn by it alone
  int rows_ = 0;           // the window's size
  int columns_ = 0;
  Screen shown_;                // what the terminal shows while it is large enough
  Screen drawn_;                // the same with its folded row left out, as drawn
  int folded_row_ = 0;          // the row of shown_ left out; 0 => none
  bool shown_valid_ = false;    // false => nothing shown yet
  bool repaint_ = true;         // true => the next paint redraws every cell
  bool message_shown_ = false;  // true => the size message is on the terminal
};

}  // namespace dalvo
