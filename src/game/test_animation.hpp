#pragma once
// Drives a model's animation parameter straight from the input axes, for trying out an
// animation controller in a scene.
#include <string>

#include "platform/component.hpp"

namespace cw {

class Animator;

class TestAnimation : public Component {
 public:
  Animator* characterAnimation = nullptr;
  std::string animationName = "Action";
  bool pointControl = false;
  bool grounded = false;
  bool runStatus = false;
  bool sprintStatus = false;
  bool backRunStatus = false;
  bool jumpCheck = false;
  bool idle = false;
  bool check = false;

  // Sets the integer parameter named animationName.
  void SetStateAnimation(int id);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace cw
