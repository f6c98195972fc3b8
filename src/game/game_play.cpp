/*
 * Puts the level's name in lvl and its label: a built-in level outside creative mode gets a made
 * title, others keep loadName.
 */
#include "game/game_play.hpp"

#include "game/game_manager.hpp"
#include "game/level_title.hpp"
#include "platform/ui/text_label.hpp"

namespace cw {

void GamePlay::NameUpdate() {
  auto* gm = GameManager::Instance(engine());
  if (!gm || gm->stillfield) return;
  lvl = gm->loadName;
  if (!gm->creativeMode && !gm->loadCreative && !gm->loadDownloadCreative) lvl = MakeLevelTitle(gm->loadName);
  if (text) text->text = lvl;
}

}  // namespace cw
