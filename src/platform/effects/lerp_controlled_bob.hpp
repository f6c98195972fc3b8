#pragma once
// The landing dip: DoBobCycle lowers Offset() from 0 to `amount` over `duration` seconds and
// brings it back to 0 over the same time. The character subtracts Offset() from its camera
// height. The offset follows the clock from the cycle's start, so a routine stopped midway
// (the character stops its timed effects when it starts or stops running) still lets the
// camera come back up; a new cycle starts from the offset reached, so repeated landings never
// jump.
#include "platform/routine.hpp"

namespace cw {

class Time;

class LerpControlledBob {
 public:
  float duration = 0.15f;
  float amount = 0.12f;

  // Runs on the clock of the engine whose component starts it.
  Routine DoBobCycle(const Time& clock);
  float Offset() const;

 private:
  const Time* clock_ = nullptr;
  double start_ = 0.0;
};

}  // namespace cw
