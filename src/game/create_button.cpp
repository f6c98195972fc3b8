/*
 * Starts a new level from the typed name: Create checks it, leaves it with the creative flags in
 * the GameManager, and then loads the editor scene in the background.
 */
#include "game/create_button.hpp"

#include "game/error_data.hpp"
#include "game/game_manager.hpp"
#include "game/level_name_rule.hpp"
#include "game/scene_names.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/text_label.hpp"
#include "storage/save_system.hpp"

namespace cw {

bool CreateButton::IsNameUsable(const std::string& name) {
  return IsLevelNameAccepted(name) && SaveSystem::IsSafeLevelName(name);
}

void CreateButton::Create() {
  // A missing label counts as an empty name and goes through the same check.
  const TextLabel* field = tmpPro ? createLevelName : createLevelNameText;
  const std::string name = field ? field->text : std::string();
  if (!IsNameUsable(name)) {
    if (!ShowError(engine(), errorContent)) Log::Write("New level: refused name \"" + name + "\"");
    return;
  }
  GameManager* gm = GameManager::Instance(engine());
  if (!gm) return;
  // Set before the load starts, so the values are in place when the new scene runs.
  gm->loadName = name;
  gm->creativeMode = true;
  gm->loadCreative = true;
  gm->loadDownloadCreative = false;
  if (loadScreen) loadScreen->SetActive(true);
  StartCoroutine(LoadAsync());
}

Routine CreateButton::LoadAsync() {
  auto operation = engine().scenes().LoadSceneAsync(SceneNames::Editor);
  while (operation && !operation->isDone) co_await NextFrame{};
}

}  // namespace cw
