/*
 * Creates the game manager first, then the coin system, which gets its tuning as soon as it is
 * attached.
 */
#include "app/run_objects.hpp"

#include "game/game_manager.hpp"
#include "platform/engine.hpp"
#include "shop/monetary_system.hpp"

namespace cw {

void BuildRunObjects(Engine& engine) {
  engine.CreateObject("GameManager")->AddComponent<GameManager>();
  auto* coins = engine.CreateObject("MonetarySystem")->AddComponent<MonetarySystem>();
  coins->LoadTuning(engine.assets());
}

}  // namespace cw
