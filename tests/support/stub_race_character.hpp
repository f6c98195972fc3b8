#pragma once
// A race character that only keeps what the state stream gives it: for the stream's tests and
// benchmarks, which need no world.
#include "game/race_character.hpp"

namespace cw::test {

class StubRaceCharacter : public RaceCharacter {
 public:
  RaceCharacterState state;
  bool granted = false;  // what resolutionGranted() answers
  RaceCharacterState raceState() const override { return state; }
  void SetRaceState(const RaceCharacterState& s) override { state = s; }
  void SetResolution(bool) override {}
  bool resolutionGranted() const override { return granted; }
  bool ready() const override { return state.ready; }
  void PlayNetAnimation(int) override {}
  void UseAnimator(Animator*) override {}
  void AttachTwin(PlayerSync*) override {}
  GameObject* cameraObject() const override { return nullptr; }
  void ClearDead() override {}
};

}  // namespace cw::test
