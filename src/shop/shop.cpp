/*
 * Runs the skin shop on top of indices: a skin's number is its child position in slotsPanel and in
 * the preview figure, and its place in priceList. Start rebuilds the owned skins from the
 * preferences and sets up the price tags. Taps then go through SkinSelection, which previews or
 * opens the bar, and the bar leads to SetSkin or BuySkin. The balance itself lives in the game
 * manager and is reduced through MonetarySystem.
 */
#include "shop/shop.hpp"

#include <algorithm>
#include <string>

#include "game/game_manager.hpp"
#include "game/pref_keys.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"
#include "shop/blank_system.hpp"
#include "shop/monetary_system.hpp"

namespace cw {

void Shop::Start() {
  PreferenceStore& prefs = engine().prefs();
  const int skinCount = slotsPanel ? slotsPanel->childCount() : 0;
  // This counts stored entries, including those skipped below, so it can exceed
  // purchasedSkins.size(). With three entries and one skipped, the next purchase still goes to
  // entry 4 and overwrites nothing.
  numbPurshSkins = std::max(prefs.GetInt(PrefKeys::NumbSkin, 0), 0);
  purchasedSkins.clear();
  for (int k = 1; k <= numbPurshSkins; ++k) {
    const int skin = prefs.GetInt(PrefKeys::Skin(k), 0);
    // A purchase of a skin this version does not have (or a damaged entry) is passed over.
    if (skin >= 0 && skin < skinCount) purchasedSkins.push_back(skin);
  }
  Log::Write("Первый цикл" + std::to_string(purchasedSkins.size()));

  slots.clear();
  images.clear();
  // A child without an image still takes a null place, which keeps slot positions equal to skin
  // numbers.
  for (int i = 0; i < skinCount; ++i) slots.push_back(slotsPanel->GetChild(i)->GetComponent<UiImage>());
  Log::Write("Второй цикл" + std::to_string(slots.size()));
  for (int i = 0; i < skinCount; ++i) images.push_back(slotsPanel->GetChild(i)->GetChild(0));
  Log::Write("третий цикл" + std::to_string(images.size()));
  for (std::size_t i = 0; i < images.size(); ++i) {
    GameObject* label = images[i] ? images[i]->GetChild(0) : nullptr;
    TextLabel* text = label ? label->GetComponent<TextLabel>() : nullptr;
    if (text && i < priceList.size()) text->text = std::to_string(priceList[i]);
  }
  Log::Write("четвёртый цикл" + std::to_string(images.size()));
  for (int skin : purchasedSkins) {
    if (images[skin]) images[skin]->SetActive(false);
  }
  Log::Write("конец");
}

void Shop::Update() {
  const bool browsing = !actionBar || !actionBar->activeSelf();
  for (UiImage* slot : slots) {
    if (slot) slot->raycastTarget = browsing;
  }
}

void Shop::OpenShop() {
  gameObject()->SetActive(true);
  const GameManager* gm = GameManager::Instance(engine());
  if (!skinsDisplay || !gm) return;
  const int worn = Skins::Worn(*skinsDisplay);
  // The preview may still show a skin that was only tried on, so it is hidden before the chosen
  // one appears.
  if (worn >= 0) skinsDisplay->GetChild(worn)->SetActive(false);
  if (GameObject* chosen = skinsDisplay->GetChild(gm->setSkinIndex)) chosen->SetActive(true);
}

void Shop::SkinSelection(int ind) {
  if (!skinsDisplay || !skinsDisplay->GetChild(ind)) return;
  // The preview figure is the memory of the last tap: a skin not yet shown there is a first tap.
  if (!skinsDisplay->GetChild(ind)->activeSelf()) {
    Skins::Wear(*skinsDisplay, ind);
    return;
  }
  selectedSkinInd = ind;
  if (actionBar) actionBar->SetActive(true);
  showBar(purchased(ind));
}

void Shop::SetSkin() {
  // The game manager gets the choice for the current run, the preferences for later ones.
  if (GameManager* gm = GameManager::Instance(engine())) gm->setSkinIndex = selectedSkinInd;
  SaveChoice(selectedSkinInd);
  if (actionBar) actionBar->SetActive(false);
}

void Shop::SaveChoice(int ind) { engine().prefs().SetInt(PrefKeys::SkinSelect, ind); }

void Shop::BuySkin() {
  GameManager* gm = GameManager::Instance(engine());
  MonetarySystem* coins = MonetarySystem::Instance(engine());
  if (!gm || !coins || selectedSkinInd < 0 || selectedSkinInd >= static_cast<int>(priceList.size())) return;
  const int price = priceList[selectedSkinInd];
  // Lesion refuses silently, so affordability is tested here first; otherwise an unpaid skin would
  // be recorded.
  if (gm->cash < price || price < 0) return;
  coins->Lesion(price);
  ++numbPurshSkins;
  PreferenceStore& prefs = engine().prefs();
  // Entries are numbered from 1, as Start reads them: a third purchase raises the count to 3 and
  // fills entry 3.
  prefs.SetInt(PrefKeys::Skin(numbPurshSkins), selectedSkinInd);
  prefs.SetInt(PrefKeys::NumbSkin, numbPurshSkins);
  // The coins are gone: the skin they paid for reaches the disk with them.
  prefs.Save();
  purchasedSkins.push_back(selectedSkinInd);
  // Swaps Buy for Select, so the skin just bought can be put on at once and is not offered again.
  showBar(true);
  if (selectedSkinInd < static_cast<int>(images.size()) && images[selectedSkinInd]) {
    images[selectedSkinInd]->SetActive(false);
  }
}

bool Shop::purchased(int ind) const {
  return std::find(purchasedSkins.begin(), purchasedSkins.end(), ind) != purchasedSkins.end();
}

void Shop::showBar(bool bought) {
  if (GameObject* select = barChild("Select")) select->SetActive(bought);
  if (GameObject* buy = barChild("Buy")) buy->SetActive(!bought);
}

GameObject* Shop::barChild(const char* name) const { return actionBar ? actionBar->FindChild(name) : nullptr; }

}  // namespace cw
