/*
 * Puts the race controller and the spawner on an object each, and gives the spawner its character
 * template's name.
 */
#include "race/race_scene.hpp"

#include "platform/engine.hpp"
#include "race/game_controll.hpp"
#include "race/mp_spawner.hpp"

namespace cw {

void BuildRaceObjects(Engine& engine, const std::string& playerTemplate) {
  engine.CreateObject("GameControll")->AddComponent<GameControll>();
  engine.CreateObject("MP_Spawner")->AddComponent<MP_Spawner>()->playerTemplate = playerTemplate;
}

}  // namespace cw
