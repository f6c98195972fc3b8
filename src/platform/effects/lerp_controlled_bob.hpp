#pragma once
// The landing dip: DoBobCycle lowers Offset() from 0 to `amount` over `duration` seconds and
// brings it back to 0 over the same time. The character subtracts Offset() from its camera
// height. A new cycle starts from the offset reached, so repeated landings never jump.
#include "platform/routine.hpp"

namespace cw {

class Time;

class LerpControlledBob {
 public:
  float duration = 0.15f;
  float amount = 0.12f;

  // Runs on the clock of the engine whose component starts it.
  Routine DoBobCycle(const Time& clock);
  float Offset() const { return offset_; }

 private:
  float offset_ = 0.0f;
};

}  // namespace cw
