/*
 * Builds the race version of the character by extending what BuildPlayer returns. A PlayerSync is
 * added and linked with the controller in both directions, then the finish window gets its placing
 * list and a countdown panel is hung under the root. Only a missing base character makes the build
 * fail; a missing controller, finish window or panel just leaves its part out. BuildFinishSlot
 * makes one row of the placing list, which the finish screen refers to by template name.
 */
#include "app/race_player.hpp"

#include "app/player_template.hpp"
#include "app/skin_pictures.hpp"
#include "characters/first_person_controller.hpp"
#include "game/finish_list_slot.hpp"
#include "game/character_model.hpp"
#include "game/finish_screen.hpp"
#include "game/start_game_panel.hpp"
#include "game/tuning_file.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/net/network_view.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_window_loader.hpp"
#include "race/player_sync.hpp"

namespace cw {

GameObject* BuildRacePlayer(Engine& engine) {
  GameObject* root = BuildPlayer(engine);
  if (!root) return nullptr;
  auto* controller = root->GetComponent<FirstPersonController>();
  auto* sync = root->AddComponent<PlayerSync>();
  const TuningFile tuning(engine.assets(), "tuning/race");
  tuning.Read("speedMove", sync->speedMove);
  tuning.Read("speedRotate", sync->speedRotate);
  if (controller) {
    // The link has to stand before the controller's Start runs: online, a controller without its
    // twin leaves Start at once and never looks up its mover or camera.
    controller->AttachTwin(sync);
    sync->personController = controller;
    sync->body = controller->body;
    sync->lookAtObject = controller->lookAtPoint;
    if (controller->finishScreen) {
      if (auto* screen = controller->finishScreen->GetComponent<FinishScreen>()) {
        screen->placeParent = FindUiElement(controller->finishScreen, "Places/List");
        // Only the name is stored; RegisterTemplates ties it to BuildFinishSlot.
        screen->finishSlotTemplate = FINISH_SLOT_TEMPLATE;
        // Without them the rows hide the skin square and show only names.
        auto figures = LoadCharacterModel(engine.assets());
        if (figures) {
          screen->spritesSkins = SkinPictures(*figures);
        } else {
          Log::Write("Placing list without skin pictures: " + figures.error());
        }
        if (GameObject* places = FindUiElement(controller->finishScreen, "Places")) places->SetActive(true);
      }
    }
  }
  UiWindow panel = BuildUiWindow(engine, "ui/windows/start_game_panel", root);
  if (panel.root) {
    auto* countdown = panel.root->AddComponent<StartGamePanel>();
    countdown->timerText = FindUiComponent<TextLabel>(panel.root, "Text");
    countdown->animatorTimer = panel.root->GetComponent<Animator>();
    // Hidden only after its label and animator are wired, so whoever shows it through
    // sync->startGamePanel finds it complete.
    panel.root->SetActive(false);
    sync->startGamePanel = countdown;
  }
  return root;
}

GameObject* BuildFinishSlot(Engine& engine) {
  UiWindow row = BuildUiWindow(engine, "ui/windows/finish_slot");
  if (!row.root) return nullptr;
  auto* slot = row.root->AddComponent<FinishListSlot>();
  slot->placeText = FindUiComponent<TextLabel>(row.root, "Place");
  slot->skinImage = FindUiComponent<UiImage>(row.root, "Skin");
  slot->nicknameText = FindUiComponent<TextLabel>(row.root, "Nickname");
  return row.root;
}

}  // namespace cw
