/*
 * Rebuilds the created-level list: old entries go first, then each file gets a button and a
 * levelSlots record with the same index, which the button keeps as its ID.
 */
#include "game/load_create_level.hpp"

#include "game/create_level_slot.hpp"
#include "game/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/text_label.hpp"
#include "storage/save_system.hpp"

namespace cw {

void LoadCreateLevel::Open() {
  levelSlots.clear();
  Log::Write(std::to_string(levelSlots.size()));
  if (ruler) {
    // Runs from the last child to the first because unparenting shortens the child list; counting
    // up would skip every second entry.
    for (int i = ruler->childCount() - 1; i >= 0; --i) {
      GameObject* child = ruler->GetChild(i);
      // Out of the list at once, so the new entries are the ruler's only children this frame.
      child->SetParent(nullptr, false);
      engine().Destroy(child);
    }
  }
  const auto files = SaveSystem::ListLevels(engine().files(), LevelSource::Created);
  if (messageText) messageText->SetActive(files.empty());
  for (int a = 0; a < static_cast<int>(files.size()); ++a) {
    GameObject* slot = engine().Instantiate(slotTemplate);
    if (!slot) return;
    slot->SetName("slot " + std::to_string(a));
    slot->SetParent(ruler, false);
    slot->transform().SetLocalScale(glm::vec3(1.0f));
    const std::string level = files[static_cast<std::size_t>(a)].stem().string();
    Log::Write(level);
    levelSlots.push_back({level});
    if (auto* entry = slot->GetComponent<CreateLevelSlot>()) {
      entry->screen = this;
      entry->selectionWindow = selWi;
      entry->deleteWindow = deletWindow;
      entry->ID = a;
      // The entry keeps the file's whole path, while the label and levelSlots hold only the name
      // without folder and extension.
      entry->nameFile = files[static_cast<std::size_t>(a)].string();
      if (entry->nameText) entry->nameText->text = level;
    }
  }
}

}  // namespace cw
