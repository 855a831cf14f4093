/* The reference for the game's start: `first_byte [FILE]` reads FILE to its end, as the game
 * reads its score file, then writes one byte, as soon as a program can. */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc > 1) {
    static char buffer[1 << 16];
    const int file = open(argv[1], O_RDONLY);
    if (file < 0) return 1;
    while (read(file, buffer, sizeof buffer) > 0) {
    }
    close(file);
  }
  return write(1, "x", 1) != 1;
}
