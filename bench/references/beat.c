/* The reference for the game's delays: `beat PERIOD_MS COUNT` writes one byte, then sleeps on
 * an absolute beat of PERIOD_MS, COUNT times (0: until it is ended), writing one byte at
 * each; the benchmark times the bytes as they arrive, as it times the game's frames. */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  const long period = atol(argv[1]) * 1000000L;
  const int count = atoi(argv[2]);
  struct timespec beat;
  clock_gettime(CLOCK_MONOTONIC, &beat);
  if (write(1, "x", 1) != 1) return 1;
  for (int index = 0; count == 0 || index < count; ++index) {
    beat.tv_nsec += period;
    beat.tv_sec += beat.tv_nsec / 1000000000L;
    beat.tv_nsec %= 1000000000L;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &beat, NULL) == EINTR) {
    }
    if (write(1, "x", 1) != 1) return 1;
  }
  return 0;
}
