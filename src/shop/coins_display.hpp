#pragma once
// The coin balance on screen. It follows the game manager's balance within a frame of any
// change (a finish, a purchase, a rewarded video) and stores the balance it sees.
#include "platform/component.hpp"

namespace cw {

class TextLabel;

class CoinsDisplay : public Component {
 public:
  TextLabel* text = nullptr;
  int coins = 0;

  void Start() override;
  void Update() override;

 private:
  void Show();
};

}  // namespace cw
