/* The references for the game's idle moments, in curses: `curses_idle wait` waits for a key
 * in getch; `curses_idle blink` blinks a face at column 27, row 10 as the player count
 * question does, 100 ms shown and 100 ms blank, looking for a key after each blank phase.
 * Either ends at a key. */
#define _XOPEN_SOURCE_EXTENDED 1
#include <curses.h>
#include <locale.h>
#include <string.h>

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  mvaddstr(9, 9, "How many Players ");
  refresh();
  if (strcmp(argv[1], "blink") == 0) {
    const wchar_t face[2] = {0x263B, 0};
    nodelay(stdscr, TRUE);
    do {
      mvaddwstr(9, 26, face);
      refresh();
      napms(100);
      mvaddch(9, 26, ' ');
      refresh();
      napms(100);
    } while (getch() == ERR);
  } else {
    getch();
  }
  endwin();
  return 0;
}
