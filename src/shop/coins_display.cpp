/*
 * Mirrors the game manager's coin balance in a label, starting from the stored value.
 */
#include "shop/coins_display.hpp"

#include <string>

#include "game/game_manager.hpp"
#include "game/pref_keys.hpp"
#include "platform/engine.hpp"
#include "platform/ui/text_label.hpp"

namespace cw {

void CoinsDisplay::Start() {
  coins = engine().prefs().GetInt(PrefKeys::Coins, 0);
  Show();
}

void CoinsDisplay::Update() {
  GameManager* gm = GameManager::Instance(engine());
  // Comparing first limits the label update and the save to frames where the balance changed.
  if (!gm || coins == gm->cash) return;
  coins = gm->cash;
  Show();
  gm->SaveCash();
}

void CoinsDisplay::Show() {
  if (text) text->text = std::to_string(coins);
}

}  // namespace cw
