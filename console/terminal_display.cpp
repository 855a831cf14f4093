// Showing the screen model: only changed cells are drawn into the pad, and curses sends only
// what changed; every cell is redrawn after a resize or a resume.
#include <algorithm>
#include <string>

#include "console/cp437.h"
#include "console/terminal_session.h"
#include "console/terminal_signals.h"

namespace dalvo {

bool TerminalSession::TooSmall() const {
  return LINES < kScreenRows || COLS < kScreenColumns;
}

void TerminalSession::Show(const Screen& screen) {
  ServiceSignals();
  PauseWhileTooSmall();
  if (shown_valid_ && !repaint_ && screen == shown_) return;
  Paint(screen);
}

void TerminalSession::Paint(const Screen& screen) {
  const bool full = repaint_ || !shown_valid_;
  if (full) {
    // Around a centred screen the terminal is black.
    wbkgdset(stdscr, static_cast<chtype>(COLOR_PAIR(LookOf(colour_mode_, 7, 0).pair)));
    werase(stdscr);
    wnoutrefresh(stdscr);
    touchwin(pad_);
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.At(column, row);
      if (full || !(cell == shown_.At(column, row))) PaintCell(column, row, cell);
    }
  }
  wmove(pad_, screen.CursorRow() - 1, screen.CursorColumn() - 1);
  const int top = (LINES - kScreenRows) / 2;
  const int left = (COLS - kScreenColumns) / 2;
  pnoutrefresh(pad_, 0, 0, top, left, top + kScreenRows - 1, left + kScreenColumns - 1);
  doupdate();
  shown_ = screen;
  shown_valid_ = true;
  repaint_ = false;
}

void TerminalSession::PaintCell(int column, int row, const Cell& cell) {
  const CellLook look = LookOf(colour_mode_, cell.foreground, cell.background);
  const attr_t attributes = (look.bold ? A_BOLD : A_NORMAL) | (look.reverse ? A_REVERSE : A_NORMAL);
  const wchar_t text[2] = {utf8_ ? static_cast<wchar_t>(Cp437ToUnicode(cell.character))
                                 : static_cast<wchar_t>(Cp437ToAscii(cell.character)),
                           L'\0'};
  cchar_t glyph{};
  setcchar(&glyph, text, attributes, look.pair, nullptr);
  // The bottom-right cell returns ERR, as the cursor cannot move past it, but is drawn.
  mvwadd_wch(pad_, row - 1, column - 1, &glyph);
}

void TerminalSession::ShowSizeMessage() {
  const std::string lines[] = {
      "Please make the window at least " + std::to_string(kScreenColumns) + " x " +
          std::to_string(kScreenRows),
      "(it is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ")",
  };
  curs_set(0);
  wbkgdset(stdscr, static_cast<chtype>(COLOR_PAIR(LookOf(colour_mode_, 7, 0).pair)));
  werase(stdscr);
  const int top = std::max(0, LINES / 2 - 1);
  for (int index = 0; index < 2; ++index) {
    const int length = static_cast<int>(lines[index].size());
    mvwaddnstr(stdscr, top + index, std::max(0, (COLS - length) / 2), lines[index].c_str(), COLS);
  }
  wnoutrefresh(stdscr);
  doupdate();
  message_shown_ = true;
}

}  // namespace dalvo
