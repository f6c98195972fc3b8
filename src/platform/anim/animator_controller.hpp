#pragma once
// What an Animator can play: named states, one clip each, the state it starts in, and
// transitions that cross-fade to a state when an integer parameter takes a value.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.hpp"

namespace cw {

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
};

// From any state: when `parameter` equals `value` and the state is not already `state`.
struct AnimatorTransition {
  std::string parameter;
  int value = 0;
  std::string state;
  float fade = 0.1f;
};

struct AnimatorController {
  std::string name;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  const AnimatorState* find(std::string_view state) const {
    for (const AnimatorState& s : states) {
      if (s.name == state) return &s;
    }
    return nullptr;
  }
};

// A controller with one state per clip, named after the clip.
inline std::shared_ptr<AnimatorController> MakeController(std::string name,
                                                          const std::vector<std::shared_ptr<const AnimationClip>>& clips,
                                                          std::string defaultState = {}) {
  auto controller = std::make_shared<AnimatorController>();
  controller->name = std::move(name);
  controller->defaultState = std::move(defaultState);
  for (const auto& clip : clips) {
    if (clip) controller->states.push_back({clip->name, clip});
  }
  return controller;
}

}  // namespace cw
