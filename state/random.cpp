#include "state/random.h"

namespace dalvo {

int RandomGenerator::Draw(int n) {
  if (n <= 1) return 0;
  const auto range = static_cast<std::uint32_t>(n);
  // The largest multiple of n that fits; draws at or above it would favour small values.
  const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % range);
  std::uint32_t value = 0;
  do {
    value = static_cast<std::uint32_t>(engine_());
    ++draws_;
  } while (value >= limit);
  return static_cast<int>(value % range);
}

}  // namespace dalvo
