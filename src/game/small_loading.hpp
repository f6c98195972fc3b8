#pragma once
// A small animated "working" sign, opened and closed around a wait (an upload).
#include <string>

#include "platform/component.hpp"

namespace cw {

class Animator;

class SmallLoading : public Component {
 public:
  Animator* animator = nullptr;
  std::string openAnim = "ErrorWindow";
  std::string closeAnim = "ErrorWindowClose";

  void Open();
  void Close();
};

// Marks the loading panel of a scene.
class LoadScreen : public Component {};

}  // namespace cw
