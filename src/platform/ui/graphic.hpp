#pragma once
// Something an interface element draws: a tint and whether pointers can hit it.
#include <vector>

#include <glm/vec4.hpp>

#include "platform/component.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_draw_list.hpp"

namespace cw {

class Font;

// What a graphic needs to turn itself into quads.
struct GraphicContext {
  UiRect screenRect;      // pixels, y up
  float canvasScale = 1;  // pixels per canvas unit at the element, its scales included
  glm::vec4 color{1.0f};  // the graphic's colour with tints and group opacity applied
  const Font* font = nullptr;
};

class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};
  // False: pointers pass through it (labels on buttons, decorations).
  bool raycastTarget = true;

  virtual void AppendQuads(const GraphicContext& context, std::vector<UiQuad>& out) const = 0;
};

}  // namespace cw
