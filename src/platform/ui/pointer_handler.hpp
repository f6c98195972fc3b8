#pragma once
// A component that takes pointer presses. A press goes to the handler at or above the
// top-most graphic under the pointer; that handler then gets the pointer's drags and its
// release wherever it moves, and a click when the release is over it again.
#include <optional>

#include <glm/vec2.hpp>

#include "platform/component.hpp"

namespace cw {

struct InputFrame;

struct PointerEvent {
  // Fingers carry their touch ids; the mouse is MOUSE_POINTER_ID.
  int pointerId = 0;
  glm::vec2 position{0.0f};       // screen pixels, y up
  glm::vec2 delta{0.0f};          // since the pointer's last event
  glm::vec2 pressPosition{0.0f};  // where it went down
  glm::vec2 screenSize{0.0f};
  // Wheel notches for OnScroll: x to the right, y away from the player.
  glm::vec2 scrollDelta{0.0f};
};

inline constexpr int MOUSE_POINTER_ID = -1;

class PointerHandler : public Component {
 public:
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  // False turns presses away (a disabled control); the pointer still cannot reach what lies below.
  virtual bool acceptsPointer() const { return isActiveAndEnabled(); }

  // The wheel turned over this handler's graphics; false passes it on to the handlers above.
  virtual bool OnScroll(const PointerEvent&) { return false; }
  // A handler that takes over drags begun on the controls inside it (a scroll view) says how
  // far, in screen pixels, a pointer pressed on one of them must move before it does. That
  // control is then let go (OnPointerUp, no click) and the drag continues here, starting with
  // an OnPointerDown at the press position.
  virtual std::optional<float> dragTakeoverDistance(glm::vec2 /*screenSize*/) const { return std::nullopt; }
  // Controls that follow a drag themselves (sliders) keep it inside a scroll view.
  virtual bool followsDrag() const { return false; }
};

// A control that adds to each frame's input after the pointers have been handled.
class InputWriter {
 public:
  virtual ~InputWriter() = default;
  virtual void WriteInput(InputFrame& frame) = 0;
};

}  // namespace cw
