#pragma once
// The skin shop of the main menu: a turning preview figure, one slot per skin with its price
// tag, and the action bar that selects a bought skin or buys the previewed one. A first tap on
// a slot previews its skin, a second tap on the previewed skin opens the bar; while the bar is
// shown the slots take no taps.
#include <vector>

#include "platform/component.hpp"

namespace cw {

class GameObject;
class UiImage;

class Shop : public Component {
 public:
  GameObject* skinsDisplay = nullptr;
  GameObject* actionBar = nullptr;  // children "Select" and "Buy"
  GameObject* slotsPanel = nullptr;
  std::vector<int> priceList;
  int numbPurshSkins = 0;
  std::vector<int> purchasedSkins;
  std::vector<GameObject*> images;
  std::vector<UiImage*> slots;
  int selectedSkinInd = 0;

  void OpenShop();
  void SkinSelection(int ind);
  void SetSkin();
  void BuySkin();
  void SaveChoice(int ind);

  void Start() override;
  void Update() override;

 private:
  bool purchased(int ind) const;
  void showBar(bool bought);
  GameObject* barChild(const char* name) const;
};

}  // namespace cw
