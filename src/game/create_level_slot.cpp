/*
 * Ties a library entry to two windows. A tap copies the level at the entry's index into the game
 * manager before opening one window, and delete hands the entry's file name to the other before
 * opening that.
 */
#include "game/create_level_slot.hpp"

#include "game/game_manager.hpp"
#include "game/load_create_level.hpp"
#include "game/menu_windows.hpp"
#include "game/selection_window_animation.hpp"
#include "platform/engine.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"

namespace cw {

void CreateLevelSlot::ClicReaction() {
  GameManager* gm = GameManager::Instance(engine());
  // A negative ID, or one past the end of levelSlots, leaves the earlier choice untouched.
  if (!gm || !screen || ID < 0 || ID >= static_cast<int>(screen->levelSlots.size())) return;
  gm->loadName = screen->levelSlots[static_cast<std::size_t>(ID)].level;
  if (!selectionWindow) return;
  // The window names the level its buttons act on.
  if (auto* title = FindUiComponent<TextLabel>(selectionWindow->gameObject(), WindowParts::Title)) {
    title->text = gm->loadName;
  }
  selectionWindow->Open();
}

void CreateLevelSlot::DeleteFile() {
  if (!deleteWindow) return;
  deleteWindow->file = nameFile;
  deleteWindow->Open();
}

}  // namespace cw
