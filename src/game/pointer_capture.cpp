#include "game/pointer_capture.hpp"

#include "platform/cursor.hpp"
#include "platform/engine.hpp"
#include "platform/ui/onscreen_controls.hpp"
#include "platform/ui/ui_system.hpp"

namespace cw {
namespace {

// The stick and the look pad stand in for the keys and the mouse on a touch screen and cover
// most of it, so a mouse click that reaches only them is a click on the level.
bool onLevel(const Graphic* hit) {
  if (!hit) return true;
  const PointerHandler* handler = hit->gameObject()->GetComponentInParent<PointerHandler>();
  return dynamic_cast<const LookPad*>(handler) || dynamic_cast<const Joystick*>(handler);
}

}  // namespace

void PointerCapture::Update() {
  Cursor* cursor = engine().service<Cursor>();
  if (!cursor) return;
  const Input& input = engine().input();
  if (input.GetKeyDown(Key::Escape)) cursor->locked = false;
  if (cursor->locked || !input.GetMouseButtonDown(0)) return;
  UiSystem& ui = UiSystem::Of(engine());
  // Pointer positions count from the bottom-left, as the interface expects them.
  if (onLevel(ui.Raycast(input.mousePosition(), ui.screenSize()))) cursor->locked = true;
}

}  // namespace cw
