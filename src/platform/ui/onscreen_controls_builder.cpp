/*
 * Builds the on-screen controls as a tree of objects under one canvas, with places and sizes from
 * OnScreenLayout and pictures loaded from assets. The joystick and look pad are wide invisible
 * areas that catch pointers, while each button is hit on its own picture. The finished controls
 * are recorded on the root's OnScreenControls, which is what the caller gets back.
 */
#include "platform/engine.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/onscreen_controls.hpp"
#include "platform/ui/onscreen_layout.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_system.hpp"

namespace cw {
namespace {

// Pressable areas nobody should see still need a graphic for the pointers to hit.
constexpr glm::vec4 INVISIBLE{1.0f, 1.0f, 1.0f, 0.0f};

// The anchors hold min x, min y, max x, max y as fractions of the parent. With a size delta of
// zero the area is exactly that region: 0.5, 0, 1, 1 covers the right half at any screen size.
RectTransform* areaOf(GameObject* object, glm::vec4 anchors) {
  auto* rect = object->AddComponent<RectTransform>();
  rect->anchorMin = {anchors.x, anchors.y};
  rect->anchorMax = {anchors.z, anchors.w};
  rect->sizeDelta = glm::vec2(0.0f);
  object->AddComponent<UiImage>()->color = INVISIBLE;
  return rect;
}

UiImage* picture(GameObject* object, const Sprite& sprite, glm::vec4 color) {
  auto* image = object->AddComponent<UiImage>();
  image->sprite = sprite;
  image->color = color;
  return image;
}

}  // namespace

OnScreenControls* BuildOnScreenControls(Engine& engine) {
  UiSystem::Of(engine);
  const OnScreenLayout layout = OnScreenLayout::Load(engine.assets());
  const Sprite baseSprite = Sprite::Load(engine, "ui/joystick_base.png");
  const Sprite knobSprite = Sprite::Load(engine, "ui/joystick_knob.png");
  const Sprite buttonSprite = Sprite::Load(engine, "ui/button_round.png");

  GameObject* root = engine.CreateObject("OnScreenControls");
  root->AddComponent<Canvas>()->sortOrder = layout.sortOrder;
  root->AddComponent<CanvasGroup>();
  auto* controls = root->AddComponent<OnScreenControls>();

  // The look pad first, so the buttons over it are hit before it.
  GameObject* lookArea = engine.CreateObject("LookPad", root);
  // Children made later lie on top, so the order of creation here decides which control gets a
  // press where areas overlap.
  areaOf(lookArea, layout.lookPadArea);
  controls->lookPad = lookArea->AddComponent<LookPad>();

  GameObject* stickArea = engine.CreateObject("Joystick", root);
  areaOf(stickArea, layout.joystickArea);
  auto* joystick = stickArea->AddComponent<Joystick>();
  // The radius must be in canvas units, since Joystick compares it with an offset already divided
  // by the canvas scale.
  joystick->radius = layout.joystickRadius;
  GameObject* base = engine.CreateObject("Base", stickArea);
  joystick->base = base->AddComponent<RectTransform>();
  // Anchored to the area's bottom-left corner and placed by its centre. Joystick measures the
  // pointer from this rectangle's centre, so moving the base moves the stick's zero point too.
  joystick->base->Place({0.0f, 0.0f}, {0.5f, 0.5f}, layout.joystickCentre, glm::vec2(layout.joystickBaseSize));
  // The base and knob are only pictures; the invisible area behind them takes the presses.
  picture(base, baseSprite, {1.0f, 1.0f, 1.0f, 0.55f})->raycastTarget = false;
  GameObject* knob = engine.CreateObject("Knob", base);
  joystick->knob = knob->AddComponent<RectTransform>();
  // Anchor and pivot are both the base's centre, so an anchored position of zero is the rest
  // position and Joystick can write its offset there directly.
  joystick->knob->Place({0.5f, 0.5f}, {0.5f, 0.5f}, glm::vec2(0.0f), glm::vec2(layout.joystickKnobSize));
  picture(knob, knobSprite, {1.0f, 1.0f, 1.0f, 0.85f})->raycastTarget = false;
  controls->joystick = joystick;

  for (const OnScreenLayout::ButtonPlace& place : layout.buttons) {
    GameObject* object = engine.CreateObject(place.name, root);
    // Positions count from the bottom-right corner, so x is normally negative: -130 puts the
    // button's centre 130 units in from the right edge.
    object->AddComponent<RectTransform>()->Place({1.0f, 0.0f}, {0.5f, 0.5f}, place.position, glm::vec2(place.size));
    picture(object, buttonSprite, {1.0f, 1.0f, 1.0f, 0.7f});
    auto* button = object->AddComponent<VirtualButton>();
    // The same name is given to the object, the input button and FindButton's search key.
    button->buttonName = place.name;
    controls->buttons.push_back(button);
    // The button is already in the list here, so one without a label still works and merely shows
    // no text.
    if (place.label.empty()) continue;
    GameObject* labelObject = engine.CreateObject("Label", object);
    // The label fills the button, so centred text stays in the middle whatever size the layout
    // gives.
    labelObject->AddComponent<RectTransform>()->Stretch();
    auto* label = labelObject->AddComponent<TextLabel>();
    label->text = place.label;
    label->fontSize = layout.labelSize;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = {0.1f, 0.1f, 0.12f, 0.9f};
  }
  return controls;
}

}  // namespace cw
