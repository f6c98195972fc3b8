/*
 * Builds screen quads from rectangles and trims them to the screen. RectQuad fixes the corner
 * order that ClipToScreen relies on when it takes corners 0 and 2 as opposite ends. ClipToScreen
 * edits the quad in place, and its result tells the caller whether to keep it.
 */
#include "platform/ui/ui_draw_list.hpp"

#include <glm/common.hpp>

namespace cw {
namespace {

// The strict comparisons leave out mirrored and zero-sized quads, so the division by size in
// ClipToScreen cannot meet a zero.
bool axisAligned(const UiQuad& q) {
  const auto& p = q.position;
  return p[0].x == p[1].x && p[2].x == p[3].x && p[0].y == p[3].y && p[1].y == p[2].y && p[0].x < p[3].x &&
         p[0].y < p[1].y;
}

}  // namespace

UiQuad RectQuad(const UiRect& rect, const UiRect& uv) {
  UiQuad q;
  q.position = {rect.min, glm::vec2(rect.min.x, rect.max.y), rect.max, glm::vec2(rect.max.x, rect.min.y)};
  q.uv = {glm::vec2(uv.min.x, uv.max.y), uv.min, glm::vec2(uv.max.x, uv.min.y), uv.max};
  return q;
}

bool ClipToScreen(UiQuad& quad, glm::vec2 screenSize) {
  glm::vec2 low = quad.position[0];
  glm::vec2 high = quad.position[0];
  for (const glm::vec2& p : quad.position) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  if (high.x <= 0.0f || high.y <= 0.0f || low.x >= screenSize.x || low.y >= screenSize.y) return false;
  if (!axisAligned(quad)) return true;

  const glm::vec2 cutLow = glm::max(low, glm::vec2(0.0f));
  const glm::vec2 cutHigh = glm::min(high, screenSize);
  if (cutLow == low && cutHigh == high) return true;
  // Texture coordinates follow the position linearly: u from left to right, v from bottom to top.
  const glm::vec2 uvBottomLeft = quad.uv[0];
  const glm::vec2 uvTopRight = quad.uv[2];
  const glm::vec2 size = high - low;
  // With x from -50 to 150, u from 0 to 1 and a screen 100 wide, the cuts at 0 and 100 give u 0.25
  // and 0.75.
  const auto uvAt = [&](glm::vec2 p) { return uvBottomLeft + (uvTopRight - uvBottomLeft) * ((p - low) / size); };
  quad.position = {glm::vec2(cutLow.x, cutLow.y), glm::vec2(cutLow.x, cutHigh.y), glm::vec2(cutHigh.x, cutHigh.y),
                   glm::vec2(cutHigh.x, cutLow.y)};
  for (std::size_t i = 0; i < 4; ++i) quad.uv[i] = uvAt(quad.position[i]);
  return true;
}

}  // namespace cw
