#pragma once
// The main menu's figure: it wears the selected skin, and follows a new choice in the shop on
// the next frame.
#include "platform/component.hpp"

namespace cw {

class MainMenuPers : public Component {
 public:
  GameObject* skinsDisplay = nullptr;

  void Update() override;
};

}  // namespace cw
