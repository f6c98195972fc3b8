/*
 * Titles the finish window, chooses its buttons and lists a race's finishers. The open methods
 * halt the player and activate the window for a race or for stillfield. Update then refreshes the
 * placing rows when online, or holds the player and sets the buttons when offline; in stillfield
 * it does nothing. The rows in slots and the data in shownPlacing_ are cleared together.
 */
#include "game/finish_screen.hpp"

#include "game/finish_list_slot.hpp"
#include "game/finish_seams.hpp"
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
  // Unlike UpdateName, this still writes a title when there is no game manager. Without world data
  // the level part is empty.
  if ((gm && gm->stillfield) || !text) return;
  const std::string level = world && world->worldData ? world->worldData->worldName : std::string();
  text->text = Title(MakeLevelTitle(level));
}

void FinishScreen::UpdateName() {
  const GameManager* gm = GameManager::Instance(engine());
  if (!gm || gm->stillfield || !text) return;
  // Only a built-in name goes through MakeLevelTitle; other names are shown unchanged.
  const bool builtIn = !gm->loadCreative && !gm->loadDownloadCreative;
  text->text = Title(builtIn ? MakeLevelTitle(gm->loadName) : gm->loadName);
}

void FinishScreen::Update() {
  const GameManager* gm = GameManager::Instance(engine());
  if (!gm || gm->stillfield) return;
  if (gm->online) {
    if (const RaceFinish* race = engine().singletons().Get<RaceFinish>()) ShowPlacing(race->placing());
    // Returning here keeps the single-player rules below from overriding the buttons that
    // OpenFinishWindow set for the master.
    return;
  }
  // Repeated on each update, so a pointer that was locked again is released again.
  holdPlayer();
  // There is no next level after a level of one's own, nor after the last built-in one.
  const bool lastLevel = gm->ID + 1 >= static_cast<int>(gm->levelsNames.size());
  // With 10 built-in levels, ID 8 keeps the button and ID 9 hides it, as 9 + 1 >= 10.
  if (nextLevelButton) nextLevelButton->SetActive(!gm->loadCreative && !lastLevel);
  if (money) money->SetActive(!gm->loadCreative);
}

void FinishScreen::OpenFinishWindow(bool master) {
  holdPlayer();
  for (GameObject* part : {nextLevelButton, restartButton, money}) {
    if (part) part->SetActive(master);
  }
  // After the last built-in level there is nothing to move the room on to.
  const GameManager* gm = GameManager::Instance(engine());
  const bool lastLevel = !gm || gm->ID + 1 >= static_cast<int>(gm->levelsNames.size());
  // Has to come after the loop, which has just shown the button to the master. A missing game
  // manager counts as the last level.
  if (nextLevelButton && lastLevel) nextLevelButton->SetActive(false);
  gameObject()->SetActive(true);
}

void FinishScreen::ShowPlacing(const std::vector<RacePlace>& placing) {
  // The list may reorder once the server has stamped a close finish, so the rows are compared too.
  if (placing == shownPlacing_ && slots.size() == placing.size()) return;
  ClearPlaceList();
  // Has to follow ClearPlaceList, which empties shownPlacing_.
  shownPlacing_ = placing;
  for (std::size_t p = 0; p < placing.size(); ++p) {
    GameObject* row = engine().Instantiate(finishSlotTemplate);
    // slots then stays shorter than placing, so the size check above fails on the next update and
    // the list is built afresh.
    if (!row) break;
    if (placeParent) row->SetParent(placeParent, false);
    if (auto* slot = row->GetComponent<FinishListSlot>()) {
      slot->SetPlace(static_cast<int>(p));
      const int skin = placing[p].skin;
      const bool pictured = skin >= 0 && skin < static_cast<int>(spritesSkins.size());
      if (pictured) slot->SetSkinImage(spritesSkins[static_cast<std::size_t>(skin)]);
      // A blank square says nothing: without a picture of the skin the row has none.
      if (slot->skinImage) slot->skinImage->gameObject()->SetActive(pictured);
      slot->SetNickName(placing[p].nickname);
    }
    slots.push_back(row);
  }
}

void FinishScreen::StillfieldOpenFinishWindow() {
  holdPlayer();
  gameObject()->SetActive(true);
}

void FinishScreen::ClearPlaceList() {
  for (GameObject* slot : slots) {
    // A row may have been destroyed elsewhere while slots still holds its pointer.
    if (engine().IsAlive(slot)) engine().Destroy(slot);
  }
  slots.clear();
  shownPlacing_.clear();
}

void FinishScreen::holdPlayer() {
  if (auto* character = player ? player->GetComponent<WorldCharacter>() : nullptr) character->Halt();
  if (auto* cursor = engine().service<Cursor>()) cursor->locked = false;
}

}  // namespace cw
