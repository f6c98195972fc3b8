#pragma once
// The loading panel of a level scene: its bar fills with the chunks the world has built, and
// once the view is complete it shows full for a second and goes.
#include "platform/component.hpp"
#include "platform/routine.hpp"

namespace cw {

class Slider;

class LoadingScript : public Component {
 public:
  Slider* slider = nullptr;

  void Update() override;

 private:
  Routine Complete();
  bool completing_ = false;
};

}  // namespace cw
