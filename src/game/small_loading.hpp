#pragma once
// A small animated "working" sign, opened and closed around a wait (an upload).
#include <string>

#include "game/menu_windows.hpp"
#include "platform/component.hpp"

namespace cw {

class Animator;

class SmallLoading : public Component {
 public:
  Animator* animator = nullptr;
  std::string openAnim = WindowStates::Open;
  std::string closeAnim = WindowStates::Close;

  void Open();
  void Close();
};

// Marks the loading panel of a scene.
class LoadScreen : public Component {};

}  // namespace cw
