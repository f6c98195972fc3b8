#include "app/play_hud.hpp"

#include "app/run_timer_hud.hpp"
#include "game/skip_level_button.hpp"
#include "platform/engine.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_window_loader.hpp"

namespace cw {

namespace {
constexpr const char* kSkipLayout = "ui/windows/skip_level";
}  // namespace

void BuildPlayHud(Engine& engine) {
  BuildRunTimerHud(engine);
  UiWindow skip = BuildUiWindow(engine, kSkipLayout);
  GameObject* root = skip.root;
  if (!root) return;
  GameObject* level = FindUiElement(root, "Panel/Level");
  auto* choice = root->AddComponent<LevelDropDown>();
  if (level) {
    // The drop-down takes its caption and colours from the layout's element.
    auto* dropdown = level->AddComponent<Dropdown>();
    dropdown->captionText = FindUiComponent<TextLabel>(level, "Caption");
    if (dropdown->captionText) choice->noneText = dropdown->captionText->text;
    dropdown->itemFontSize = 20.0f;
    choice->dropdown = dropdown;
  }
  auto* button = root->AddComponent<SkipLevelButton>();
  button->dropDown = choice;
  BindButton(root, "Panel/Skip", [button] { button->SkipLevel(); });
}

}  // namespace cw
