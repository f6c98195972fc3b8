/*
 * Builds the play scene's interface: a run timer, the pause window with its options, the level bar
 * and the skip bar. BuildPlayHud runs the builders in turn, and the pause window comes before the
 * level bar because the bar's pause button needs the PauseMenu it returns. A pause, bar or skip
 * layout that yields no root leaves out its own part and the rest is still built.
 */
#include "app/play_hud.hpp"

#include "app/main_menu_windows.hpp"
#include "app/menu_window.hpp"
#include "game/finish_screen_button.hpp"
#include "game/game_play.hpp"
#include "game/level_hud.hpp"
#include "game/option_panel.hpp"
#include "game/pause_menu.hpp"
#include "app/run_timer_hud.hpp"
#include "game/skip_level_button.hpp"
#include "platform/engine.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_window_loader.hpp"

namespace cw {

namespace {
constexpr const char* kSkipLayout = "ui/windows/skip_level";
constexpr const char* kHudLayout = "ui/windows/play_hud";
constexpr const char* kPauseLayout = "ui/windows/pause_window";

void buildSkipBar(Engine& engine) {
  UiWindow skip = BuildUiWindow(engine, kSkipLayout);
  GameObject* root = skip.root;
  if (!root) return;
  GameObject* level = FindUiElement(root, "Panel/Level");
  auto* choice = root->AddComponent<LevelDropDown>();
  // Without the Level element the choice script gets no drop-down, but the Skip button is still
  // bound.
  if (level) {
    // The drop-down takes its caption and colours from the layout's element.
    auto* dropdown = level->AddComponent<Dropdown>();
    dropdown->captionText = FindUiComponent<TextLabel>(level, "Caption");
    // The layout's caption is saved as noneText here, before the choice script is given the
    // drop-down.
    if (dropdown->captionText) choice->noneText = dropdown->captionText->text;
    dropdown->itemFontSize = 20.0f;
    choice->dropdown = dropdown;
  }
  auto* button = root->AddComponent<SkipLevelButton>();
  button->dropDown = choice;
  BindButton(root, "Panel/Skip", [button] { button->SkipLevel(); });
}

// Returns the pause menu even when the options cannot be built; openOptions and closeOptions are
// then left unset. Null only when the pause layout itself yields no root.
PauseMenu* buildPauseWindow(Engine& engine) {
  UiWindow built = BuildUiWindow(engine, kPauseLayout);
  GameObject* root = built.root;
  if (!root) return nullptr;
  auto* pause = root->AddComponent<PauseMenu>();
  pause->window = root;
  pause->levelButtons = root->AddComponent<FinishScreenButton>();
  BindButton(root, "Panel/Resume", [pause] { pause->Resume(); });
  BindButton(root, "Panel/Restart", [pause] { pause->Restart(); });
  BindButton(root, "Panel/Checkpoint", [pause] { pause->BackToCheckpoint(); });
  BindButton(root, "Panel/Options", [pause] { pause->Options(); });

  OptionPanel* options = BuildOptionsWindow(engine);
  if (!options) return pause;
  // The option panel opens over the pause panel.
  const Canvas* pauseCanvas = root->GetComponent<Canvas>();
  if (auto* canvas = options->gameObject()->GetComponent<Canvas>(); canvas && pauseCanvas) {
    // Set relative to the pause canvas, whatever order the options layout has: with the pause
    // panel at 10, the options go to 11.
    canvas->sortOrder = pauseCanvas->sortOrder + 1;
  }
  pause->openOptions = [options] { OpenOptionsWindow(*options); };
  pause->closeOptions = [options] {
    if (auto* window = options->gameObject()->GetComponent<MenuWindow>(); window && window->isOpen()) window->Close();
  };
  return pause;
}

void buildLevelBar(Engine& engine, PauseMenu* pause) {
  UiWindow built = BuildUiWindow(engine, kHudLayout);
  GameObject* root = built.root;
  if (!root) return;
  auto* hud = root->AddComponent<LevelHud>();
  if (GameObject* titleLabel = FindUiElement(root, "Bar/Info/Title")) {
    hud->title = titleLabel->AddComponent<GamePlay>();
    hud->title->text = titleLabel->GetComponent<TextLabel>();
  }
  hud->deathCount = FindUiComponent<TextLabel>(root, "Bar/Info/Deaths/Count");
  // The pause menu may be null. The test sits inside the action, so the button is bound in either
  // case and does nothing without a menu.
  BindButton(root, "Bar/Pause", [pause] {
    if (pause) pause->Pause();
  });
}

}  // namespace

// BuildPlayer searches for the LevelHud made here, so the title is linked to the player only if
// this has run first.
void BuildPlayHud(Engine& engine) {
  BuildRunTimerHud(engine);
  PauseMenu* pause = buildPauseWindow(engine);
  buildLevelBar(engine, pause);
  buildSkipBar(engine);
}

}  // namespace cw
