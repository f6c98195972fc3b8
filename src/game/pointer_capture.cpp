#include "game/pointer_capture.hpp"

#include "platform/cursor.hpp"
#include "platform/engine.hpp"
#include "platform/ui/ui_system.hpp"

namespace cw {

void PointerCapture::Update() {
  Cursor* cursor = engine().service<Cursor>();
  if (!cursor) return;
  const Input& input = engine().input();
  if (input.GetKeyDown(Key::Escape)) cursor->locked = false;
  if (cursor->locked || !input.GetMouseButtonDown(0)) return;
  UiSystem& ui = UiSystem::Of(engine());
  // Pointer positions count from the bottom-left, as the interface expects them.
  if (!ui.Raycast(input.mousePosition(), ui.screenSize())) cursor->locked = true;
}

}  // namespace cw
