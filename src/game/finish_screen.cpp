#include "game/finish_screen.hpp"

#include "game/game_manager.hpp"
#include "game/level_title.hpp"
#include "platform/cursor.hpp"
#include "platform/engine.hpp"
#include "platform/ui/text_label.hpp"
#include "world/object_names.hpp"
#include "world/world.hpp"
#include "world/world_data.hpp"

namespace cw {

std::string FinishScreen::Title(const std::string& level) { return "Finish\n" + level + " completed"; }

void FinishScreen::Start() {
  if (GameObject* w = engine().Find(ObjectNames::World)) world = w->GetComponent<World>();
  const GameManager* gm = GameManager::Instance(engine());
  if ((gm && gm->stillfield) || !text) return;
  const std::string level = world && world->worldData ? world->worldData->worldName : std::string();
  text->text = Title(MakeLevelTitle(level));
}

void FinishScreen::UpdateName() {
  const GameManager* gm = GameManager::Instance(engine());
  if (!gm || gm->stillfield || !text) return;
  const bool builtIn = !gm->loadCreative && !gm->loadDownloadCreative;
  text->text = Title(builtIn ? MakeLevelTitle(gm->loadName) : gm->loadName);
}

void FinishScreen::Update() {
  const GameManager* gm = GameManager::Instance(engine());
  if (!gm || gm->online || gm->stillfield) return;
  holdPlayer();
  // There is no next level after a level of one's own, nor after the last built-in one.
  const bool lastLevel = gm->ID + 1 >= static_cast<int>(gm->levelsNames.size());
  if (nextLevelButton) nextLevelButton->SetActive(!gm->loadCreative && !lastLevel);
  if (money) money->SetActive(!gm->loadCreative);
}

void FinishScreen::OpenFinishWindow(bool master) {
  holdPlayer();
  for (GameObject* part : {nextLevelButton, restartButton, money}) {
    if (part) part->SetActive(master);
  }
  gameObject()->SetActive(true);
}

void FinishScreen::StillfieldOpenFinishWindow() {
  holdPlayer();
  gameObject()->SetActive(true);
}

void FinishScreen::ClearPlaceList() {
  for (GameObject* slot : slots) {
    if (engine().IsAlive(slot)) engine().Destroy(slot);
  }
  slots.clear();
}

void FinishScreen::holdPlayer() {
  if (auto* character = player ? player->GetComponent<WorldCharacter>() : nullptr) character->Halt();
  if (auto* cursor = engine().service<Cursor>()) cursor->locked = false;
}

}  // namespace cw
