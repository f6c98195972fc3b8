#pragma once
// Clips everything drawn at and below an element to the element's rectangle, and keeps the
// pointers off the hidden parts: the viewport of a scroll view, the text area of an input field.
// The draw list carries the rectangle on each quad (the window's renderer scissors with it) and
// leaves out quads that lie wholly outside it.
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/component.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_draw_list.hpp"

namespace cw {

class Engine;
class GameObject;

class RectMask : public Component {};

// The masks of one frame's draw or hit test, each one's rectangle worked out once; the
// interface system makes one per draw list and per raycast.
class MaskSet {
 public:
  MaskSet(const Engine& engine, glm::vec2 screenSize);

  bool empty() const { return masks_.empty(); }
  // The overlap, in screen pixels, of the enabled masks at and above the object up to its
  // canvas; nothing when none is. A canvas inside a masked list (a drop-down's open list) is
  // drawn apart and not cut. Masks that do not overlap leave an empty rectangle: nothing shows.
  std::optional<UiRect> ClipOf(const GameObject& object) const;

 private:
  struct Mask {
    const GameObject* object;
    UiRect rect;
  };
  std::vector<Mask> masks_;  // by object address, for the search up the hierarchy
  std::vector<const GameObject*> canvases_;  // by address
};

// The rectangles share some area; a graphic whose own rectangle is outside its clip draws
// nothing at all, even text running past that rectangle.
bool Overlaps(const UiRect& a, const UiRect& b);

// Gives the quad its clip; false when no part of it lies inside.
bool ApplyClip(UiQuad& quad, const UiRect& clip);

// Inside, and not on the far edges, so rows that merely touch the viewport do not take presses.
bool InsideClip(const UiRect& clip, glm::vec2 point);

}  // namespace cw
