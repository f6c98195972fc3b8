/*
 * Switches a figure's skin by toggling which child object is active.
 */
#include "shop/blank_system.hpp"

#include "platform/game_object.hpp"

namespace cw {

int Skins::Worn(const GameObject& figure) {
  for (int i = 0; i < figure.childCount(); ++i) {
    if (figure.GetChild(i)->activeSelf()) return i;
  }
  return -1;
}

void Skins::Wear(GameObject& figure, int skinID) {
  GameObject* chosen = figure.GetChild(skinID);
  const int worn = Worn(figure);
  // Checked before anything is hidden, so an unknown skin cannot leave the figure with no child
  // shown.
  if (!chosen || worn < 0 || worn == skinID) return;
  figure.GetChild(worn)->SetActive(false);
  chosen->SetActive(true);
}

void BlankSystem::SetSkin(int skinID) { Skins::Wear(*gameObject(), skinID); }

}  // namespace cw
