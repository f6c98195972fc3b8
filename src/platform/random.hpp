#pragma once
// The engine's random generator: one Mersenne Twister, so a seed replays the same sequence.
#include <cstdint>
#include <random>

namespace cw {

class Random {
 public:
  // Until someone seeds it the generator starts from seed 0, which keeps headless runs repeatable.
  Random() { InitState(0); }

  void InitState(int seed);
  // An int in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // A float between min and max, both ends included.
  float Range(float min, float max);
  // A float in [0, 1], both ends included.
  float value();

 private:
  std::mt19937 engine_;
};

}  // namespace cw
