#include "platform/random.hpp"

#include <algorithm>

namespace cw {

void Random::InitState(int seed) { engine_.seed(static_cast<std::uint32_t>(seed)); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // 64-bit span: Range(INT_MIN, INT_MAX) must not overflow.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  std::uniform_int_distribution<std::uint64_t> pick(0, span - 1);
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(pick(engine_)));
}

float Random::Range(float min, float max) {
  const float t = value();
  const float result = min + (max - min) * t;
  // Rounding may overshoot the far end by one ulp; the range promises its ends.
  if (t >= 1.0f) return max;
  return (min <= max) ? std::min(std::max(result, min), max) : std::min(std::max(result, max), min);
}

float Random::value() {
  // Dividing by the largest draw, not by 2^32, makes 1 reachable.
  return static_cast<float>(static_cast<double>(engine_()) / static_cast<double>(std::mt19937::max()));
}

}  // namespace cw
