/*
 * Turns clicks in the scenery window into a pending choice on the Player, which does the placing
 * later. SceneryScreen fills its slots from the catalogue at start. The click handlers look up
 * that window, set the player's selection fields and close it through closeForChoice, which also
 * unfreezes the player. Toggle and CloseScenery choose nothing: they flip the window and freeze or
 * release the world to match.
 */
#include "editor/scenery_screen.hpp"

#include <string>

#include "editor/player.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

SceneryScreen* screenOf(GameObject* screen) { return screen ? screen->GetComponent<SceneryScreen>() : nullptr; }

// A choice in the window: the window goes, the character takes the keys back.
void closeForChoice(SceneryScreen* screen) {
  if (!screen) return;
  // Flips the state rather than hiding, so it counts on the window being open.
  screen->gameObject()->SetActive(!screen->gameObject()->activeSelf());
  if (screen->player) screen->player->Freeze(false);
}

}  // namespace

// itemID runs on with the slots, so starting from 0 slot 2 shows catalogue entry 2.
void SceneryScreen::Start() {
  for (SceneryItemSlot& slot : itemSlots) {
    // More slots than entries would show nothing sensible: the rest stay empty.
    if (itemID >= static_cast<int>(sceneryData.sceneryObjectsID.size())) break;
    const SceneryObject& entry = sceneryData.sceneryObjectsID[static_cast<std::size_t>(itemID)];
    if (slot.icon) {
      slot.icon->sprite = Sprite::Load(engine(), entry.icon);
      slot.icon->gameObject()->SetActive(true);
    }
    if (slot.name) slot.name->text = entry.objectName;
    ++itemID;
  }
}

void SceneryScreen::Toggle() {
  gameObject()->SetActive(!gameObject()->activeSelf());
  // Read after the flip: an open window freezes the world, a closed one releases it.
  if (World* world = World::Instance(engine())) world->Freezing(gameObject()->activeSelf());
}

void SlotsScript::Start() {
  if (!screen) {
    if (auto* found = engine().FindObjectOfType<SceneryScreen>(true)) screen = found->gameObject();
  }
}

// Finds this object's position among the window's slots, which is also its catalogue index. slotID
// is only a starting guess and returns to 0 at the end.
void SlotsScript::ClickReaction() {
  SceneryScreen* window = screenOf(screen);
  if (!window) return;
  const auto& slots = window->itemSlots;
  if (slotID >= slots.size() || slots[slotID].slot != gameObject()) {
    while (slotID < slots.size() && slots[slotID].slot != gameObject()) ++slotID;
    // Not one of the window's slots: the window stays open and the selection is untouched.
    if (slotID >= slots.size()) {
      slotID = 0;
      return;
    }
    Log::Write(std::to_string(slotID));
  }
  const auto& catalogue = window->sceneryData.sceneryObjectsID;
  // A slot beyond the catalogue chooses nothing, yet the window still closes.
  if (window->player && slotID < catalogue.size()) {
    window->player->scenerySelected = true;
    window->player->selectedSceneryIndex = catalogue[slotID].sceneryObject;
    window->player->itemID = slotID;
  }
  closeForChoice(window);
  slotID = 0;
}

void ButtonScripts::Start() {
  if (!screen && gameObject()->parent()) screen = gameObject()->parent();
}

void ButtonScripts::SetPoint() {
  SceneryScreen* window = screenOf(screen);
  if (!window) {
    if (auto* found = engine().FindObjectOfType<SceneryScreen>(true)) window = found;
  }
  if (!window) return;
  if (window->player) {
    window->player->scenerySelected = true;
    // Takes the template set on the button itself, not a catalogue entry.
    window->player->selectedSceneryIndex = gamePoint;
    window->player->itemID = ItemID;
  }
  closeForChoice(window);
}

void SelectStartPosition::Start() {
  if (!screen && gameObject()->parent()) screen = gameObject()->parent();
}

void SelectStartPosition::SetStart() {
  SceneryScreen* window = screenOf(screen);
  if (!window) {
    if (auto* found = engine().FindObjectOfType<SceneryScreen>(true)) window = found;
  }
  if (!window) return;
  // A pending scenery choice is kept; Create handles the start first and the object on a later
  // press.
  if (window->player) window->player->selectStartPoint = true;
  closeForChoice(window);
}

void CloseSceneryWindow::CloseScenery() {
  World* world = World::Instance(engine());
  if (!world || !world->sceneryScreen) return;
  world->sceneryScreen->SetActive(!world->sceneryScreen->activeSelf());
  world->Freezing(world->sceneryScreen->activeSelf());
}

}  // namespace cw
