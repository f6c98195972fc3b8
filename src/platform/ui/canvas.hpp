#pragma once
// The root of a tree of interface elements, and groups that fade or switch off a subtree.
#include <glm/vec2.hpp>

#include "platform/component.hpp"

namespace cw {

// Elements under a canvas are laid out in canvas units: the screen is referenceResolution
// units large when its size matches, and otherwise scaled between fitting its width
// (matchWidthOrHeight 0) and its height (1), averaged in log space so that a screen twice as
// wide and half as high keeps the scale 1 at 0.5.
class Canvas : public Component {
 public:
  // Higher orders draw over lower ones and are hit first.
  int sortOrder = 0;
  glm::vec2 referenceResolution{1280.0f, 720.0f};
  float matchWidthOrHeight = 0.5f;

  // Pixels per canvas unit on a screen of this size.
  float ScaleFactor(glm::vec2 screenSize) const;

 protected:
  // Any canvas brings the interface system to life, so it draws and receives the pointers.
  void Awake() override;
};

class CanvasGroup : public Component {
 public:
  // Multiplies the opacity of everything below.
  float alpha = 1.0f;
  // False disables every control below.
  bool interactable = true;
  // False lets pointers pass through everything below to what lies underneath.
  bool blocksRaycasts = true;
};

}  // namespace cw
