/*
 * Works out the size an element wants and the size it has. Components come from the pass's index
 * when the context has one, otherwise from the object itself. Wishes are gathered downwards, as
 * LayoutSizesOf asks a group, which may ask it again for its children; laid-out rectangles are
 * resolved upwards, through the parents to a canvas or the root.
 */
#include "platform/ui/layout_element.hpp"

#include <algorithm>

#include "platform/game_object.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/content_size_fitter.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/layout_index.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace cw {
namespace {

template <class T>
const T* enabledOn(const GameObject& object) {
  const T* c = object.GetComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

}  // namespace

const LayoutElement* LayoutElementOf(const GameObject& object, const LayoutContext& context) {
  return context.index ? context.index->element(object) : enabledOn<LayoutElement>(object);
}

AxisSizes LayoutSizesOf(const GameObject& object, int axis, const LayoutContext& context) {
  AxisSizes sizes;
  const LayoutGroup* group = context.index ? context.index->group(object) : enabledOn<LayoutGroup>(object);
  // A group takes precedence, so a label on the same object is not measured.
  const TextLabel* label = group ? nullptr : context.index ? context.index->label(object) : enabledOn<TextLabel>(object);
  if (group) {
    sizes = group->ContentSizes(axis, context);
  } else if (label) {
    // Measured at one pixel per canvas unit: the layout scales with the font size.
    const Font* font = context.ui ? context.ui->font() : nullptr;
    // Only the preferred size is set; the minimum stays 0 unless a LayoutElement raises it.
    if (font) sizes.preferred = LayoutText(*font, label->text, label->fontSize, UiRect{}).size[static_cast<glm::length_t>(axis)];
  }
  if (const LayoutElement* e = LayoutElementOf(object, context)) {
    const float min = axis == 0 ? e->minWidth : e->minHeight;
    const float preferred = axis == 0 ? e->preferredWidth : e->preferredHeight;
    const float flexible = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (min >= 0.0f) sizes.min = min;
    if (preferred >= 0.0f) sizes.preferred = preferred;
    if (flexible >= 0.0f) sizes.flexible = flexible;
  }
  // A minimum of 80 with a preferred size of 50 yields 80 for both. Groups rely on this order when
  // they clamp between the two.
  sizes.preferred = std::max(sizes.preferred, sizes.min);
  return sizes;
}

float OwnSizeOf(const GameObject& object, int axis, glm::vec2 parentSize, const LayoutContext& context) {
  const ContentSizeFitter* fitter = context.index ? context.index->fitter(object) : enabledOn<ContentSizeFitter>(object);
  if (fitter) {
    // A fitter may have no target for this axis, and then the RectTransform decides.
    if (const std::optional<float> target = fitter->TargetSize(axis, context)) return *target;
  }
  const auto a = static_cast<glm::length_t>(axis);
  const RectTransform* rect = object.GetComponent<RectTransform>();
  if (!rect) return parentSize[a];
  // Only the size matters here, so the parent can sit at the origin.
  return rect->RectIn(UiRect{glm::vec2(0.0f), parentSize}).size()[a];
}

UiRect LaidOutRectOf(const GameObject& object, glm::vec2 screenSize) {
  // The climb ends at the nearest canvas: a screen 1920 wide at scale factor 2 is 960 units.
  if (const Canvas* canvas = object.GetComponent<Canvas>()) return {glm::vec2(0.0f), screenSize / canvas->ScaleFactor(screenSize)};
  if (!object.parent()) return {glm::vec2(0.0f), screenSize};
  const UiRect parent = LaidOutRectOf(*object.parent(), screenSize);
  const RectTransform* rect = object.GetComponent<RectTransform>();
  return rect ? rect->RectIn(parent) : parent;
}

}  // namespace cw
