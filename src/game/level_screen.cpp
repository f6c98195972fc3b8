/*
 * Builds the level buttons once, in Start, from the built-in level list. The index i ties
 * everything together: it picks the icon, the locked state, the fall rule and the entry in
 * levelSlots that a pressed button reads back through its ID. Parts missing from the button
 * template are skipped, so it may lack a label or an icon.
 */
#include "game/level_screen.hpp"

#include <algorithm>

#include "game/best_times.hpp"
#include "game/game_saves.hpp"
#include "game/level_slots_script.hpp"
#include "game/level_title.hpp"
#include "game/run_timer.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_theme.hpp"
#include "storage/level_folders.hpp"

namespace cw {

namespace {
// Locked levels keep looking locked even when the theme could not be read.
constexpr glm::vec4 kLockedTintWithoutTheme{0.5f, 0.5f, 0.5f, 1.0f};
}  // namespace

void LevelScreen::Start() {
  lastComlited = GameSaves::LoadStatus(engine());
  levelSlots.clear();
  Log::Write(std::to_string(levelSlots.size()));
  const std::vector<std::string> names = engine().assets().List(LevelFolders::BuiltIn);
  const glm::vec4 lockedTint = UiTheme::Of(engine()).color("lockGrey").value_or(kLockedTintWithoutTheme);
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    GameObject* slot = engine().Instantiate(slotTemplate);
    // Every button comes from the same template, so a failed one ends the list.
    if (!slot) return;
    slot->SetName("slot " + std::to_string(i));
    slot->SetParent(ruler, false);
    slot->transform().SetLocalScale(glm::vec3(1.0f));
    if (auto* script = slot->GetComponent<LevelSlotsScript>()) {
      script->screen = this;
      script->meinScreen = meinMenuScreen;
      script->ID = i;
      script->loadScreen = loadingScreen;
      if (script->icon) script->icon->sprite = levelIconData.icon(i);
      // Progress is compared as an index: with lastComlited 2, slots 0, 1 and 2 are open and slot
      // 3 onward is locked. Slot 0 stays open whatever was stored.
      if (i != 0 && lastComlited < i) {
        if (auto* image = slot->GetComponent<UiImage>()) image->color = lockedTint;
        if (script->lock_level) script->lock_level->SetActive(true);
        if (auto* button = slot->GetComponent<Button>()) button->interactable = false;
      }
      script->notAirDie = std::find(levelsIsNotAirDie.begin(), levelsIsNotAirDie.end(), i + 1) != levelsIsNotAirDie.end();
    }
    // Added for each slot, even one without a LevelSlotsScript, so levelSlots[i] is always the
    // level of slot i.
    levelSlots.push_back({names[i]});
    if (GameObject* title = slot->GetChild(0)) {
      if (auto* text = title->GetComponent<TextLabel>()) text->text = MakeLevelTitle(names[i]);
    }
    if (GameObject* best = slot->FindChild(bestTimeLabel)) {
      const auto centis = BestTimes::Best(engine().prefs(), names[i]);
      if (auto* text = best->GetComponent<TextLabel>()) text->text = centis ? FormatRunTime(*centis) : std::string();
    }
  }
}

}  // namespace cw
