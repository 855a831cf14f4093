// What recording costs: whole four-player games on the scripted device, played with the
// recorder writing its file and without it, alternately; the difference of their median
// processor times over the writes of keys (one for each look for keys that brought some, as
// a key pressed in play is) is the cost of recording a key: its encoding and its write to the
// file, which goes to the kernel as in play. Prints one line of key=value figures for
// bench/bench.py: microseconds per key, the record's bytes.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/program.h"
#include "record/record_format.h"
#include "record/recorder.h"
#include "support/autoplayer.h"
#include "support/files.h"

namespace {

using dalvo::testing::Autoplayer;
using dalvo::testing::AutoplayerOptions;
using dalvo::testing::TestGame;

double ThreadMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

struct Run {
  double cpu_microseconds = 0;
  long keys = 0;  // the writes of keys
  std::uintmax_t bytes = 0;
};

Run PlayOneGame(std::uint32_t seed, bool recorded) {
  TestGame test(seed);
  dalvo::RecordingPlan plan;
  plan.version = "bench";
  plan.named_file = test.directory() + "/game.record";
  dalvo::Recorder recorder(plan);
  if (recorded) test.game.watcher = &recorder;
  Autoplayer player(test, AutoplayerOptions{.players = 4, .seed = seed});
  const double start = ThreadMicroseconds();
  const int status = dalvo::RunProgram(test.game, 0);
  const double cpu = ThreadMicroseconds() - start;
  if (status != 0 || player.GamesFinished() != 1) {
    std::fprintf(stderr, "scripted game %u did not finish\n", seed);
    std::exit(1);
  }
  const std::string bytes = recorded ? dalvo::testing::ReadBytes(plan.named_file) : "";
  long writes = 0;
  for (const auto& event : dalvo::ParseRecord(bytes, "bench").events) {
    writes += event.kind == dalvo::RecordEvent::Kind::kKeys ? 1 : 0;
  }
  return {cpu, writes, bytes.size()};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  std::vector<double> with, without, keys, bytes;
  PlayOneGame(1, true);  // warms the caches and the allocator; not counted
  for (int run = 0; run < runs; ++run) {
    const auto seed = static_cast<std::uint32_t>(run + 1);
    const Run recorded = PlayOneGame(seed, true);
    const Run plain = PlayOneGame(seed, false);
    with.push_back(recorded.cpu_microseconds);
    without.push_back(plain.cpu_microseconds);
    keys.push_back(static_cast<double>(recorded.keys));
    bytes.push_back(static_cast<double>(recorded.bytes));
  }
  const double per_key = (Median(with) - Median(without)) / Median(keys);
  std::printf(
      "runs=%d per_key_us=%.3f median_cpu_recorded_ms=%.3f median_cpu_plain_ms=%.3f "
      "keys=%.0f record_bytes=%.0f largest_record_bytes=%.0f\n",
      runs, per_key, Median(with) / 1e3, Median(without) / 1e3, Median(keys), Median(bytes),
      *std::max_element(bytes.begin(), bytes.end()));
}
