// Times whole four-player games on the scripted device, whose clock is virtual: the time is
// the game's own work (drawing into the screen model, rules, the score file) plus the
// automatic player's reading of the screens. Prints one line of key=value figures for
// bench/bench.py, in milliseconds: the median processor time of a game (robust on a shared
// machine, where the wall time also counts the time others had the processor), and the
// median and fastest wall time.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "flow/program.h"
#include "support/autoplayer.h"

namespace {

using dalvo::testing::Autoplayer;
using dalvo::testing::AutoplayerOptions;
using dalvo::testing::TestGame;

double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Run {
  double milliseconds = 0;
  double cpu_milliseconds = 0;
  int shows = 0;
  double virtual_minutes = 0;
};

Run PlayOneGame(std::uint32_t seed) {
  TestGame test(seed);
  Autoplayer player(test, AutoplayerOptions{.players = 4, .seed = seed});
  const double cpu_start = ThreadMilliseconds();
  const auto start = std::chrono::steady_clock::now();
  const int status = dalvo::RunProgram(test.game, 0);
  const auto took = std::chrono::steady_clock::now() - start;
  const double cpu = ThreadMilliseconds() - cpu_start;
  if (status != 0 || player.GamesFinished() != 1) {
    std::fprintf(stderr, "scripted game %u did not finish:\n%s\n", seed,
                 player.Confusion().c_str());
    std::exit(1);
  }
  return {std::chrono::duration<double, std::milli>(took).count(), cpu, test.device.ShowCount(),
          std::chrono::duration<double>(test.device.Elapsed()).count() / 60};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  std::vector<Run> results;
  PlayOneGame(1);  // warms the caches and the allocator; not counted
  for (int run = 0; run < runs; ++run)
    results.push_back(PlayOneGame(static_cast<std::uint32_t>(run + 1)));
  std::vector<double> cpu;
  for (const Run& result : results) cpu.push_back(result.cpu_milliseconds);
  std::sort(cpu.begin(), cpu.end());
  std::sort(results.begin(), results.end(),
            [](const Run& a, const Run& b) { return a.milliseconds < b.milliseconds; });
  const Run& median = results[results.size() / 2];
  std::printf("median_cpu_ms=%.3f ", cpu[cpu.size() / 2]);
  std::printf(
      "runs=%d median_ms=%.3f fastest_ms=%.3f slowest_ms=%.3f shows=%d virtual_minutes=%.1f\n",
      runs, median.milliseconds, results.front().milliseconds, results.back().milliseconds,
      median.shows, median.virtual_minutes);
}
