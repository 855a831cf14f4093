// Finds the clicks in rendered or captured sound: the runs of samples that are not silent.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace dalvo::testing {

struct SoundRun {
  std::int64_t start = 0;
  std::int64_t length = 0;
};

inline std::vector<SoundRun> SoundRuns(std::span<const std::int16_t> samples) {
  std::vector<SoundRun> runs;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    if (runs.empty() || runs.back().start + runs.back().length != static_cast<std::int64_t>(i)) {
      runs.push_back({static_cast<std::int64_t>(i), 0});
    }
    ++runs.back().length;
  }
  return runs;
}

}  // namespace dalvo::testing
