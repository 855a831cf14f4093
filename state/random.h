// The game's random generator: Random(n) draws 0..n-1, all equally likely. A fixed seed
// replays the same dice, which is what the tests and the recorded games rely on: the seed
// and the count of the engine's draws since it was seeded bring it back to any moment.
#pragma once

#include <cstdint>
#include <random>

namespace dalvo {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint32_t seed = 1) : engine_(seed), seed_(seed) {}
  void Seed(std::uint32_t seed) {
    engine_.seed(seed);
    seed_ = seed;
    draws_ = 0;
  }
  // Uniform over 0..n-1 for n >= 1, by rejection, so no value is favoured and the draws
  // are the same with every standard library and compiler.
  int Draw(int n);
  // Skips `draws` of the engine's draws, as if they had been made since the seed.
  void Discard(std::uint64_t draws) {
    engine_.discard(draws);
    draws_ += draws;
  }
  std::uint32_t seed() const { return seed_; }
  // The engine's draws since the seed, rejected ones included.
  std::uint64_t draws() const { return draws_; }

 private:
  std::mt19937 engine_;
  std::uint32_t seed_;
  std::uint64_t draws_ = 0;
};

}  // namespace dalvo
