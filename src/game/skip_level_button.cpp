#include "game/skip_level_button.hpp"

#include "game/finish_screen_button.hpp"
#include "game/game_manager.hpp"
#include "game/level_run.hpp"
#include "game/level_title.hpp"
#include "platform/engine.hpp"
#include "platform/ui/dropdown.hpp"

namespace cw {

void LevelDropDown::Start() {
  if (!dropdown) return;
  const GameManager* gm = GameManager::Instance(engine());
  std::vector<std::string> entries{noneText};
  if (gm) {
    for (const std::string& name : gm->levelsNames) entries.push_back(MakeLevelTitle(name));
  }
  dropdown->ClearOptions();
  dropdown->AddOptions(entries);
  dropdown->onValueChanged.push_back([this](int entry) { Pick(entry); });
}

void LevelDropDown::Pick(int entry) {
  const GameManager* gm = GameManager::Instance(engine());
  if (!gm || entry <= 0 || entry > static_cast<int>(gm->levelsNames.size())) {
    ID = 0;
    lvlName.clear();
    return;
  }
  ID = entry - 1;
  lvlName = gm->levelsNames[ID];
}

void LevelDropDown::ResetChoice() {
  ID = 0;
  lvlName.clear();
  if (dropdown) dropdown->SetValueWithoutNotify(0);
}

void SkipLevelButton::SkipLevel() {
  GameManager* gm = GameManager::Instance(engine());
  if (!gm) return;
  if (!dropDown || dropDown->lvlName.empty()) {
    // With no pick, the next level; at the last one nothing happens at all (a restart of the
    // same level would look like a fault).
    if (!LevelFlow::AdvanceToNextLevel(engine())) return;
  } else {
    gm->loadName = dropDown->lvlName;
    gm->ID = dropDown->ID;
  }
  // A level reached by a skip is not a timed run until it is played again from its start.
  if (LevelFlow::RestartInScene(engine(), true)) {
    if (LevelRun* run = LevelRun::Instance(engine())) run->MarkUntimed();
  }
  if (dropDown) dropDown->ResetChoice();
}

}  // namespace cw
