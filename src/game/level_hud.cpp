/*
 * Counts deaths by comparing the character's hasDied() with last frame's answer, so a state that
 * lasts several frames adds one.
 */
#include "game/level_hud.hpp"

#include <string>

#include "game/game_play.hpp"
#include "platform/engine.hpp"
#include "platform/ui/text_label.hpp"
#include "world/world.hpp"

namespace cw {

void LevelHud::NameUpdate() {
  if (title) title->NameUpdate();
  deaths_ = 0;
  counted_ = false;
  show();
}

void LevelHud::LateUpdate() {
  const World* world = World::Instance(engine());
  const WorldCharacter* character =
      world && world->player && engine().IsAlive(world->player) ? world->player->GetComponent<WorldCharacter>() : nullptr;
  const bool died = character && character->hasDied();
  if (died && !counted_) {
    ++deaths_;
    show();
  }
  // Turns false again once hasDied() clears or the character is gone, which readies the count for
  // the next death.
  counted_ = died;
}

void LevelHud::show() {
  if (deathCount) deathCount->text = std::to_string(deaths_);
}

}  // namespace cw
