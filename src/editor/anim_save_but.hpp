#pragma once
// The editor's save button: a press reads as the button "Save" held for half a second, so it
// looks pressed; the world sees one press in that time and saves once.
#include <string>

#include "platform/routine.hpp"
#include "platform/ui/pointer_handler.hpp"
#include "platform/ui/selectable.hpp"

namespace cw {

class AnimSaveBut : public Selectable, public InputWriter {
 public:
  static constexpr float PRESSED_SECONDS = 0.5f;

  std::string button = "Save";

  void AnimEnter();
  bool pressedState() const { return pressedState_; }

  void Awake() override;
  void OnPointerDown(const PointerEvent& event) override;
  void WriteInput(InputFrame& frame) override;

 protected:
  void OnDisable() override;

 private:
  Routine ReverseState();
  bool pressedState_ = false;
  glm::vec4 releasedColor_{1.0f};
  bool struck_ = false;
};

}  // namespace cw
