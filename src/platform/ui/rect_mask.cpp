/*
 * Works out which screen rectangle limits an object's drawing and pointer hits, by walking up its
 * parents and intersecting the masks met on the way. MaskSet gathers and sorts masks and canvases
 * once, so each step of the walk is a binary search. The free functions then test graphics, quads
 * and points against the resulting rectangle.
 */
#include "platform/ui/rect_mask.hpp"

#include <algorithm>
#include <functional>

#include <glm/common.hpp>

#include "platform/engine.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_layout.hpp"

namespace cw {

MaskSet::MaskSet(const Engine& engine, glm::vec2 screenSize) {
  for (const RectMask* mask : engine.registry().enabled<RectMask>(ComponentRegistry::Marked::Keep)) {
    masks_.push_back({mask->gameObject(), ScreenRectOf(*mask->gameObject(), screenSize)});
  }
  // ClipOf's searches depend on this order. std::less is used because a plain < on pointers to
  // unrelated objects has no guaranteed order.
  std::sort(masks_.begin(), masks_.end(), [](const Mask& a, const Mask& b) { return std::less<>()(a.object, b.object); });
  // Without masks ClipOf returns before it looks at the canvases, so they need not be gathered.
  if (masks_.empty()) return;
  // Switched off or dying, a canvas still bounds its tree, as it does for the draw order.
  for (const Canvas* c : engine.registry().attached<Canvas>(ComponentRegistry::Marked::Keep)) canvases_.push_back(c->gameObject());
  std::sort(canvases_.begin(), canvases_.end(), std::less<>());
}

std::optional<UiRect> MaskSet::ClipOf(const GameObject& object) const {
  std::optional<UiRect> clip;
  if (masks_.empty()) return clip;
  for (const GameObject* o = &object; o; o = o->parent()) {
    const auto found = std::lower_bound(masks_.begin(), masks_.end(), o,
                                        [](const Mask& m, const GameObject* key) { return std::less<>()(m.object, key); });
    // An object with two masks clips by both.
    for (auto it = found; it != masks_.end() && it->object == o; ++it) {
      if (!clip) {
        clip = it->rect;
        continue;
      }
      clip->min = glm::max(clip->min, it->rect.min);
      // The far edge is never let below the near one. Masks spanning 0 to 100 and 150 to 200 give
      // min 150 and max 150, an empty span and not a reversed one.
      clip->max = glm::max(clip->min, glm::min(clip->max, it->rect.max));
    }
    // Tested after the object's own masks, so a mask on the canvas object itself still clips.
    if (std::binary_search(canvases_.begin(), canvases_.end(), o, std::less<>())) break;
  }
  return clip;
}

// Strict comparisons: rectangles that only share an edge do not overlap.
bool Overlaps(const UiRect& a, const UiRect& b) {
  return a.max.x > b.min.x && a.max.y > b.min.y && a.min.x < b.max.x && a.min.y < b.max.y;
}

// Tests the box around the quad's corners, which also suits a rotated quad. The corners are not
// cut; the quad just carries the clip, and it is left unchanged when the answer is false.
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
