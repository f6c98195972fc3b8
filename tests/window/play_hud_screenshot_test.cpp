#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "app/scenes.hpp"
#include "game/game_manager.hpp"
#include "game/level_hud.hpp"
#include "game/pause_menu.hpp"
#include "game/pref_keys.hpp"
#include "platform/render/quality_settings.hpp"
#include "game/scene_names.hpp"
#include "platform/engine.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/window_runner.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_theme.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"

namespace cw {
namespace {

const glm::vec2 kScreen(640.0f, 360.0f);

glm::ivec4 pixelAtCentreOf(const Image& image, const GameObject* element) {
  return testing::PixelAtScreenPoint(image, glm::vec3(ScreenRectOf(*element, kScreen).center(), 0.0f));
}

glm::ivec4 themed(Engine& engine, const char* role) {
  const glm::vec4 colour = UiTheme::Of(engine).color(role).value_or(glm::vec4(-1.0f));
  return glm::ivec4(glm::round(colour * 255.0f));
}

int brightness(glm::ivec4 p) { return p.r + p.g + p.b; }

// Pictures are lit and anti-aliased, so a tinted picture is near its tint, not on it.
::testing::AssertionResult near(glm::ivec4 seen, glm::ivec4 tint, int within = 24) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(seen[c] - tint[c]) > within) {
      return ::testing::AssertionFailure() << "pixel " << seen.r << "," << seen.g << "," << seen.b << " is not near "
                                           << tint.r << "," << tint.g << "," << tint.b;
    }
  }
  return ::testing::AssertionSuccess();
}

// The first level in a window half the reference size: the level bar over the level, then the
// pause panel over the darkened level after Escape.
TEST(PlayHudScreenshotTest, TheLevelBarAndThePausePanelAreDrawnOverTheLevel) {
  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), DefaultAssetDirectory()}};
  auto runner = sdl::WindowRunner::Create(engine, testing::TestWindowOptions(640, 360));
  ASSERT_NE(runner, nullptr) << "no window: run the window tests under xvfb-run";
  testing::KeepGraphicsDriverLoaded();
  RegisterTemplates(engine);
  RegisterScenes(engine);
  // The full-size picture of the default preset, not the software renderer's first choice.
  engine.prefs().SetInt(PrefKeys::Qual, QualitySettings::DEFAULT_LEVEL);
  ASSERT_TRUE(engine.scenes().LoadScene(SceneNames::Play));
  GameManager::Instance(engine)->loadName = "level_1";
  for (int i = 0; i < 30; ++i) runner->StepFrame();
  const char* keep = std::getenv("CUBEWORTH_KEEP_SCREENSHOTS");

  const Image playing = runner->device().ReadFrame();
  if (keep) sdl::WritePng(std::filesystem::path(keep) / "play_hud.png", playing);
  const auto* hud = engine.FindObjectOfType<LevelHud>();
  ASSERT_NE(hud, nullptr);
  const GameObject* bar = FindUiElement(hud->gameObject(), "Bar/Info");
  const GameObject* pauseButton = FindUiElement(hud->gameObject(), "Bar/Pause");
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(pauseButton, nullptr);
  // The bar's inset panel left of its title, and the pause button's blue between its two bars.
  const UiRect barRect = ScreenRectOf(*bar, kScreen);
  EXPECT_TRUE(near(testing::PixelAtScreenPoint(playing, glm::vec3(barRect.min.x + 5.0f, barRect.center().y, 0.0f)),
                   themed(engine, "panelInset")));
  EXPECT_TRUE(near(pixelAtCentreOf(playing, pauseButton), themed(engine, "buttonNormal")));
  const glm::ivec4 skyBefore = testing::PixelAt(playing, 620, 120);

  SDL_Event escape{};
  escape.type = SDL_KEYDOWN;
  escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  ASSERT_EQ(SDL_PushEvent(&escape), 1) << SDL_GetError();
  escape.type = SDL_KEYUP;
  ASSERT_EQ(SDL_PushEvent(&escape), 1) << SDL_GetError();
  runner->StepFrame();
  const auto* pause = engine.FindObjectOfType<PauseMenu>();
  ASSERT_NE(pause, nullptr);
  ASSERT_TRUE(pause->paused());
  // The window's frames come as fast as they are drawn; the panel opens on the real clock.
  const float opened = engine.time().unscaledTime() + 0.5f;
  while (engine.time().unscaledTime() < opened) {
    SDL_Delay(5);
    runner->StepFrame();
  }

  const Image paused = runner->device().ReadFrame();
  if (keep) sdl::WritePng(std::filesystem::path(keep) / "pause_panel.png", paused);
  const GameObject* panel = FindUiElement(pause->gameObject(), "Panel");
  const GameObject* resume = FindUiElement(pause->gameObject(), "Panel/Resume");
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(resume, nullptr);
  const UiRect panelRect = ScreenRectOf(*panel, kScreen);
  EXPECT_TRUE(near(testing::PixelAtScreenPoint(paused, glm::vec3(panelRect.center().x, panelRect.min.y + 8.0f, 0.0f)),
                   themed(engine, "panel")));
  const UiRect resumeRect = ScreenRectOf(*resume, kScreen);
  EXPECT_TRUE(near(testing::PixelAtScreenPoint(paused, glm::vec3(resumeRect.min.x + 12.0f, resumeRect.center().y, 0.0f)),
                   themed(engine, "accent"), 40));
  EXPECT_LT(brightness(testing::PixelAt(paused, 620, 120)), brightness(skyBefore) - 60) << "the level behind is darkened";
}

}  // namespace
}  // namespace cw
