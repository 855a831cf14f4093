/* The reference for the game's bytes: a curses program that shows the same recorded screens
 * as the game, cell by cell into its standard screen and one refresh each, as a curses
 * program of the same screens would. Same file and handshake as replay_screens: one byte to
 * descriptor 3 before the first screen and after each, the next waits for one on 4. White on
 * black is colour pair 0, as curses programs have it; bright foregrounds are colours 8-15
 * where the terminal has 16 colours, bold otherwise. glyphs.h, written by the benchmark,
 * holds the Unicode character of each of the 256 characters. */
#define _XOPEN_SOURCE_EXTENDED 1
#include <curses.h>
#include <locale.h>
#include <stdio.h>
#include <unistd.h>
#include <wchar.h>

static const unsigned kGlyphs[256] = {
#include "glyphs.h"
};
static const short kCurses[8] = {0, 4, 2, 6, 1, 5, 3, 7};

enum { kColumns = 80, kRows = 25, kRecord = 2 + 3 * kColumns * kRows };

static int handshake(void) {
  char word = 's';
  if (write(3, &word, 1) != 1) return 0;
  return read(4, &word, 1) == 1;
}

int main(int argc, char **argv) {
  unsigned char record[kRecord];
  FILE *in = argc == 2 ? fopen(argv[1], "rb") : NULL;
  if (in == NULL) return 2;
  setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  start_color();
  const int sixteen = COLORS >= 16;
  for (int foreground = 0; foreground < 16; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      const short ink = (short)(kCurses[foreground & 7] + (sixteen && foreground >= 8 ? 8 : 0));
      init_pair((short)(1 + foreground * 8 + background), ink, kCurses[background]);
    }
  }
  const int top = (LINES - kRows) / 2;
  const int left = (COLS - kColumns) / 2;
  int going = handshake();
  while (going && fread(record, 1, kRecord, in) == kRecord) {
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        const unsigned char *cell = record + 2 + 3 * (row * kColumns + column);
        const int foreground = cell[1] & 15;
        const int background = cell[2] & 7;
        const short pair =
            foreground == 7 && background == 0 ? 0 : (short)(1 + foreground * 8 + background);
        const wchar_t text[2] = {(wchar_t)kGlyphs[cell[0]], 0};
        cchar_t glyph;
        setcchar(&glyph, text, !sixteen && foreground >= 8 ? A_BOLD : A_NORMAL, pair, NULL);
        mvadd_wch(top + row, left + column, &glyph);
      }
    }
    move(top + record[1] - 1, left + record[0] - 1);
    refresh();
    going = handshake();
  }
  endwin();
  return 0;
}
