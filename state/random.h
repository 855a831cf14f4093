// The game's random generator: Random(n) draws 0..n-1, all equally likely. A fixed seed
// replays the same dice, which is what the tests rely on.
#pragma once

#include <cstdint>
#include <random>

namespace dalvo {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint32_t seed = 1) : engine_(seed) {}
  void Seed(std::uint32_t seed) { engine_.seed(seed); }
  // Uniform over 0..n-1 for n >= 1, by rejection, so no value is favoured and the draws
  // are the same with every standard library.
  int Draw(int n);

 private:
  std::mt19937 engine_;
};

}  // namespace dalvo
