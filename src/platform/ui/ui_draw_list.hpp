#pragma once
// What the interface draws in one frame, in order, over the 3-D scene: textured, tinted
// quads in screen pixels (y up from the bottom-left corner), clipped to the screen.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/texture.hpp"
#include "platform/ui/rect_transform.hpp"

namespace cw {

class Graphic;

// Corners 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right, drawn as the triangles
// 0 1 2 and 0 2 3. Texture coordinates count from the picture's top-left corner, as its rows
// are stored. A quad may repeat a corner to draw a triangle (radial fills do).
struct UiQuad {
  std::shared_ptr<Texture> texture;  // none draws the colour alone
  std::array<glm::vec2, 4> position{};
  std::array<glm::vec2, 4> uv{};
  glm::vec4 color{1.0f};
  const Graphic* source = nullptr;
  // Only the part inside shows (screen pixels): a scroll view's viewport, set by its RectMask.
  std::optional<UiRect> clip;
};

// The quad over rect showing the texture part uv (v counted from the top, as in UiQuad).
UiQuad RectQuad(const UiRect& rect, const UiRect& uv);

struct UiDrawList {
  glm::vec2 screenSize{0.0f};
  std::vector<UiQuad> quads;
};

// Cuts an axis-aligned quad to the screen, moving its texture coordinates along; false when
// nothing of it is left. Other quads are kept whole when any part is on screen (the GPU cuts
// them) and dropped when they lie wholly outside.
bool ClipToScreen(UiQuad& quad, glm::vec2 screenSize);

}  // namespace cw
