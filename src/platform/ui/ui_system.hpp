#pragma once
// The engine's interface service. Each frame, inside Input::BeginFrame, it turns the mouse
// (when not locked to the view) and the fingers into pointers, hit-tests them from the top-most
// element down and hands presses, drags, releases and clicks to the controls; the on-screen
// controls then add their axes and buttons to the frame. The window's renderer asks it for the
// frame's draw list after the 3-D scene; headless tests ask it the same.
//
// Draw order: canvases by sortOrder (then creation order); inside a canvas depth-first, a
// parent before its children, an object's graphics in component order. Hits go the other way.
// Both first run the layout pass (layout_controller.hpp) and both honour RectMasks: a quad
// carries its mask's rectangle, and a point outside it hits nothing there. The mouse wheel
// goes to the handlers at and above the graphic under the mouse (PointerHandler::OnScroll),
// and a press inside a scroll view turns into its drag once it moves far enough.
#include <map>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/font.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/pointer_handler.hpp"
#include "platform/ui/ui_draw_list.hpp"

namespace cw {

class Engine;
class GameObject;
struct InputFrame;

class UiSystem {
 public:
  // The engine's interface system, installed (with its input filter) on first use.
  static UiSystem& Of(Engine& engine);

  explicit UiSystem(Engine& engine) : engine_(engine) {}

  // The render device's drawable size (1280 x 720 before any renderer exists).
  glm::vec2 screenSize() const;

  void ProcessInput(InputFrame& frame);
  const UiDrawList& BuildDrawList(glm::vec2 screenSize);
  const UiDrawList& BuildDrawList() { return BuildDrawList(screenSize()); }

  // The top-most graphic under the point that takes pointers, or nullptr.
  Graphic* Raycast(glm::vec2 point, glm::vec2 screenSize) const;
  // Graphics of active canvases in draw order.
  std::vector<Graphic*> GraphicsInDrawOrder() const;

  // Loaded on first use; nullptr (text not drawn) when no font could be loaded.
  const Font* font();
  void SetFont(std::shared_ptr<Font> font);

 private:
  struct Pointer {
    PointerHandler* handler = nullptr;
    GameObject* object = nullptr;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    // The scroll view that takes the drag over once the pointer has moved far enough.
    PointerHandler* takeover = nullptr;
    GameObject* takeoverObject = nullptr;
  };
  PointerHandler* handlerAt(glm::vec2 point, glm::vec2 screen, GameObject*& object) const;
  bool stillThere(const Pointer& p) const;
  void tapAt(int id, glm::vec2 point, glm::vec2 screen);
  void findTakeover(Pointer& p, glm::vec2 screen) const;
  // Hands the pointer to its takeover when it has moved far enough; true when it did.
  bool takeOver(int id, Pointer& p, glm::vec2 screen);
  void scrollAt(glm::vec2 point, glm::vec2 wheel, glm::vec2 screen);
  void runLayout(glm::vec2 screen);

  Engine& engine_;
  std::map<int, Pointer> pointers_;
  UiDrawList drawList_;
  std::shared_ptr<Font> font_;
  bool fontTried_ = false;
};

}  // namespace cw
