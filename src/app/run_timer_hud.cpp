/*
 * Creates the level run and a label component that polls it every frame, so the run knows nothing
 * of its display. The run is created before the window is built and therefore exists even when the
 * layout fails to load.
 */
#include "app/run_timer_hud.hpp"

#include <glm/vec4.hpp>

#include "game/level_run.hpp"
#include "game/run_timer.hpp"
#include "platform/engine.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_theme.hpp"
#include "platform/ui/ui_window_loader.hpp"

namespace cw {
namespace {

constexpr const char* kLayout = "ui/windows/run_timer";
constexpr const char* kTimeLabel = "Panel/Time";

class RunTimerLabel : public Component {
 public:
  TextLabel* text = nullptr;
  glm::vec4 timedColor{1.0f};
  glm::vec4 untimedColor{0.7f, 0.7f, 0.7f, 1.0f};

  void Update() override {
    const LevelRun* run = LevelRun::Instance(engine());
    // Waits quietly while there is no label or no run.
    if (!text || !run) return;
    text->text = FormatRunTime(run->elapsed());
    text->color = run->timer().timed() ? timedColor : untimedColor;
  }
};

}  // namespace

void BuildRunTimerHud(Engine& engine) {
  engine.CreateObject("LevelRun")->AddComponent<LevelRun>();
  const UiWindow window = BuildUiWindow(engine, kLayout);
  if (!window.root) return;
  auto* label = window.root->AddComponent<RunTimerLabel>();
  label->text = FindUiComponent<TextLabel>(window.root, kTimeLabel);
  // The layout's own text colour becomes the timed colour; the grey default of untimedColor stays
  // when the theme has no "textMuted".
  if (label->text) label->timedColor = label->text->color;
  label->untimedColor = UiTheme::Of(engine).color("textMuted").value_or(label->untimedColor);
}

}  // namespace cw
