#pragma once
// Dresses the figure it sits on: one child per skin, in skin order, exactly one shown.
#include "platform/component.hpp"

namespace cw {

class GameObject;

class BlankSystem : public Component {
 public:
  void SetSkin(int skinID);
};

namespace Skins {
// Shows child skinID of figure and hides the first shown other child. A figure with no shown
// child, or without that child, stays as it is.
void Wear(GameObject& figure, int skinID);
// The first shown child's index, or -1.
int Worn(const GameObject& figure);
}  // namespace Skins

}  // namespace cw
