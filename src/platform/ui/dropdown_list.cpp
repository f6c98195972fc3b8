/*
 * Builds the open list as a tree of objects under the drop-down: a canvas holding a full-screen
 * blocker and a panel, then a masked viewport, a content column and one button for each option.
 * Sizes and places are worked out in canvas units, from the field's screen rectangle divided by
 * the canvas scale. Clicks leave through two callbacks: an item passes its index to choose, and
 * the blocker hides the drop-down. The returned root is what the caller destroys to close the
 * list.
 */
#include <algorithm>

#include "platform/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/content_size_fitter.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/rect_mask.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace cw {
namespace {

// The blocker and the viewport must be hit to do their work, yet nobody should see them.
constexpr glm::vec4 INVISIBLE{1.0f, 1.0f, 1.0f, 0.0f};

GameObject* item(Engine& engine, Dropdown& dropdown, GameObject* content, int index,
                 const std::function<void(int)>& choose) {
  const DropdownOption& option = dropdown.options[static_cast<std::size_t>(index)];
  GameObject* object = engine.CreateObject("Item " + std::to_string(index), content);
  object->AddComponent<RectTransform>()->sizeDelta = {0.0f, dropdown.itemHeight};
  object->AddComponent<UiImage>()->color = index == dropdown.value() ? dropdown.chosenItemColor : dropdown.itemColor;
  // Captured by value, because the click comes long after this call's parameters are gone.
  object->AddComponent<Button>()->onClick.push_back([choose, index] { choose(index); });

  float textLeft = dropdown.itemTextInset;
  if (option.image) {
    GameObject* picture = engine.CreateObject("Item Image", object);
    // Height 40 and padding 4 leave a square of 32.
    const float side = dropdown.itemHeight - 2.0f * dropdown.listPadding;
    picture->AddComponent<RectTransform>()->Place({0.0f, 0.5f}, {0.0f, 0.5f}, {dropdown.itemTextInset, 0.0f}, glm::vec2(side));
    auto* image = picture->AddComponent<UiImage>();
    image->sprite = *option.image;
    image->preserveAspect = true;
    image->raycastTarget = false;
    // With inset 10 and a picture of 32, the text starts at 10 + 32 + 10 = 52.
    textLeft += side + dropdown.itemTextInset;
  }
  GameObject* labelObject = engine.CreateObject("Item Label", object);
  auto* labelRect = labelObject->AddComponent<RectTransform>();
  labelRect->Stretch();
  // The label spans the item less both margins, then shifts by half their difference. For margins
  // of 52 and 10 it is 62 narrower and moves 21 to the right, which puts its left edge at 52.
  labelRect->sizeDelta.x = -textLeft - dropdown.itemTextInset;
  labelRect->anchoredPosition.x = (textLeft - dropdown.itemTextInset) * 0.5f;
  auto* label = labelObject->AddComponent<TextLabel>();
  label->text = option.text;
  label->fontSize = dropdown.itemFontSize;
  label->alignment = TextAnchor::MiddleLeft;
  label->color = dropdown.itemTextColor;
  return object;
}

}  // namespace

GameObject* BuildDropdownList(Dropdown& dropdown, const std::function<void(int)>& choose) {
  Engine& engine = dropdown.engine();
  GameObject& owner = *dropdown.gameObject();
  const glm::vec2 screen = UiSystem::Of(engine).screenSize();

  // A canvas of its own under the drop-down: drawn over every window, in the same units as the
  // drop-down's canvas, and gone with the drop-down.
  GameObject* root = engine.CreateObject("Dropdown List", &owner);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortOrder = dropdown.listSortOrder;
  // Both settings must match the parent canvas, or itemHeight and the field's width would mean
  // different sizes on screen.
  if (const Canvas* parentCanvas = CanvasOf(owner)) {
    canvas->referenceResolution = parentCanvas->referenceResolution;
    canvas->matchWidthOrHeight = parentCanvas->matchWidthOrHeight;
  }
  const float scale = canvas->ScaleFactor(screen);
  const UiRect field = ScreenRectOf(owner, screen).Scaled(1.0f / scale);
  const glm::vec2 canvasSize = screen / scale;

  // Under the list, over everything else: a press outside the list lands here and closes it.
  GameObject* blocker = engine.CreateObject("Blocker", root);
  blocker->AddComponent<RectTransform>()->Stretch();
  blocker->AddComponent<UiImage>()->color = INVISIBLE;
  blocker->AddComponent<Button>()->onClick.push_back([&dropdown] { dropdown.Hide(); });

  const int count = static_cast<int>(dropdown.options.size());
  const float contentHeight = static_cast<float>(count) * dropdown.itemHeight;
  // The cap is never less than one item. With the default sizes, 3 options need 128 and 10 options
  // would need 408, so they get 240 and scroll.
  const float height = std::min(contentHeight + 2.0f * dropdown.listPadding, std::max(dropdown.listMaxHeight, dropdown.itemHeight));
  // Y grows upward, so field.min.y is the room below. The list flips only if it does not fit there
  // and there is more room above; when neither side fits, the larger one wins.
  const bool above = field.min.y < height && canvasSize.y - field.max.y > field.min.y;
  GameObject* panel = engine.CreateObject("List", root);
  panel->AddComponent<RectTransform>()->Place({0.0f, 0.0f}, {0.0f, 0.0f}, {field.min.x, above ? field.max.y : field.min.y - height},
                                              {field.size().x, height});
  auto* background = panel->AddComponent<UiImage>();
  background->sprite = dropdown.listSprite;
  background->color = dropdown.listColor;
  auto* scroll = panel->AddComponent<ScrollRect>();

  GameObject* viewport = engine.CreateObject("Viewport", panel);
  scroll->viewport = viewport->AddComponent<RectTransform>();
  scroll->viewport->Stretch(dropdown.listPadding);
  viewport->AddComponent<RectMask>();
  viewport->AddComponent<UiImage>()->color = INVISIBLE;

  GameObject* content = engine.CreateObject("Content", viewport);
  scroll->content = content->AddComponent<RectTransform>();
  // Pinned to the viewport's top edge with the pivot there too, so the content grows downward. As
  // both vertical anchors are equal, sizeDelta.y is the whole height, known here before any layout
  // has run.
  scroll->content->anchorMin = {0.0f, 1.0f};
  scroll->content->anchorMax = {1.0f, 1.0f};
  scroll->content->pivot = {0.5f, 1.0f};
  scroll->content->anchoredPosition = glm::vec2(0.0f);
  scroll->content->sizeDelta = {0.0f, contentHeight};
  auto* column = content->AddComponent<VerticalLayoutGroup>();
  column->childControlWidth = true;
  column->childForceExpandWidth = true;
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < count; ++i) item(engine, dropdown, content, i, choose);

  // The chosen option in view, as near the top as the list allows.
  const float viewHeight = height - 2.0f * dropdown.listPadding;
  // When everything fits there is nothing to scroll, and the divisor below would be zero or
  // negative.
  if (contentHeight > viewHeight) {
    // Ten options make 400 in a view of 232, leaving 168 to scroll. Option 2 gives an offset of 80
    // and a position of about 0.52; option 6 would need 240 and stops at 168, position 0, the
    // bottom.
    const float offset = std::min(static_cast<float>(dropdown.value()) * dropdown.itemHeight, contentHeight - viewHeight);
    scroll->SetVerticalNormalizedPosition(1.0f - offset / (contentHeight - viewHeight));
  }
  return root;
}

}  // namespace cw
