#include "platform/ui/rect_mask.hpp"

#include <glm/common.hpp>

#include "platform/game_object.hpp"
#include "platform/ui/ui_layout.hpp"

namespace cw {

std::optional<UiRect> ClipRectOf(const GameObject& object, glm::vec2 screenSize) {
  std::optional<UiRect> clip;
  for (const GameObject* o = &object; o; o = o->parent()) {
    const RectMask* mask = o->GetComponent<RectMask>();
    if (!mask || !mask->enabled()) continue;
    const UiRect rect = ScreenRectOf(*o, screenSize);
    if (!clip) {
      clip = rect;
      continue;
    }
    clip->min = glm::max(clip->min, rect.min);
    clip->max = glm::max(clip->min, glm::min(clip->max, rect.max));
  }
  return clip;
}

bool Overlaps(const UiRect& a, const UiRect& b) {
  return a.max.x > b.min.x && a.max.y > b.min.y && a.min.x < b.max.x && a.min.y < b.max.y;
}

bool ApplyClip(UiQuad& quad, const UiRect& clip) {
  glm::vec2 low = quad.position[0];
  glm::vec2 high = quad.position[0];
  for (const glm::vec2& p : quad.position) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  if (!Overlaps({low, high}, clip)) return false;
  quad.clip = clip;
  return true;
}

bool InsideClip(const UiRect& clip, glm::vec2 point) {
  return point.x >= clip.min.x && point.x < clip.max.x && point.y >= clip.min.y && point.y < clip.max.y;
}

}  // namespace cw
