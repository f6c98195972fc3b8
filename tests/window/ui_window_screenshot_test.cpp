#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/common.hpp>

#include "game/error_data.hpp"
#include "game/selection_window_animation.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine.hpp"
#include "platform/render/camera.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/window_runner.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_theme.hpp"
#include "platform/ui/ui_window_loader.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"

namespace cw::sdl {
namespace {

// The example window of assets/ui/README.md, drawn in a window of the reference size.
class ExampleWindowPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runner = WindowRunner::Create(engine, testing::TestWindowOptions(1280, 720));
    ASSERT_NE(runner, nullptr) << "no window: run the window tests under xvfb-run";
    testing::KeepGraphicsDriverLoaded();
  }
  Image screenshot(const char* name) {
    const auto file = std::filesystem::path(::testing::TempDir()) / name;
    EXPECT_TRUE(runner->device().Screenshot(file));
    std::printf("screenshot: %s\n", file.string().c_str());
    const auto bytes = FileSystem(file.parent_path()).ReadAll(file);
    auto decoded = bytes ? DecodePng(*bytes) : Result<Image>(Error{"unreadable"});
    EXPECT_TRUE(decoded.ok()) << decoded.error();
    return decoded.valueOr({});
  }
  // The pixel at the centre of an element, or offset from it in screen pixels (y up).
  glm::ivec4 at(const Image& image, const char* path, glm::vec2 offset = glm::vec2(0.0f)) {
    GameObject* element = FindUiElement(window.root, path);
    EXPECT_NE(element, nullptr) << path;
    if (!element || image.width == 0) return glm::ivec4(0);
    const glm::vec2 p = ScreenRectOf(*element, glm::vec2(1280, 720)).center() + offset;
    return testing::PixelAtScreenPoint(image, glm::vec3(p, 0.0f));
  }

  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
  std::unique_ptr<WindowRunner> runner;
  UiWindow window;
};

TEST_F(ExampleWindowPictureTest, TheExampleWindowDrawsItsSlicedPanelOutlinedTitleThemedButtonsAndFadedFooter) {
  window = BuildUiWindow(engine, "ui/windows/example_window");
  ASSERT_TRUE(window.ok()) << (window.errors.empty() ? "no window" : window.errors.front());
  ASSERT_EQ(runner->Run(2), 2);
  const Image image = screenshot("cubeworth_example_window.png");
  ASSERT_EQ(image.width, 1280);
  UiTheme& theme = UiTheme::Of(engine);
  const auto near = [](glm::ivec4 a, glm::ivec4 b, int tolerance) {
    const glm::ivec4 d = glm::abs(a - b);
    return d.r <= tolerance && d.g <= tolerance && d.b <= tolerance;
  };
  const auto over = [](glm::vec4 top, glm::ivec4 below) {
    return glm::ivec4(glm::round(glm::vec3(top) * top.a * 255.0f + glm::vec3(below) * (1.0f - top.a)), 255);
  };

  // The backdrop dims the scene; the panel's middle is its flat theme colour over the backdrop.
  const glm::ivec4 sky(glm::round(Camera{}.backgroundColor * 255.0f));
  const glm::ivec4 backdrop = over(*theme.color("windowBackground"), sky);
  EXPECT_TRUE(near(testing::PixelAt(image, 8, 8), backdrop, 2));
  const glm::ivec4 body = at(image, "Panel/Body", {-300, 0});
  EXPECT_TRUE(near(body, over(*theme.color("panel"), backdrop), 2)) << body.r << " " << body.g << " " << body.b;

  // Sliced: the corners are round, the edges straight up to them.
  const UiRect panel = ScreenRectOf(*FindUiElement(window.root, "Panel/Body"), {1280, 720});
  const auto pixel = [&](glm::vec2 p) { return testing::PixelAtScreenPoint(image, glm::vec3(p, 0.0f)); };
  // The top corner, away from the shadow, which falls below the panel.
  const glm::ivec4 corner = pixel({panel.min.x + 3, panel.max.y - 3});
  EXPECT_FALSE(near(corner, body, 12)) << "the corner is cut: " << corner.r << " " << corner.g << " " << corner.b;
  EXPECT_TRUE(near(pixel(glm::vec2(panel.center().x, panel.min.y + 6)), body, 12)) << "the edge runs straight";

  // The title is white glyphs ringed by the dark outline over the level's picture.
  const UiRect title = ScreenRectOf(*FindUiElement(window.root, "Panel/Banner/Title"), {1280, 720});
  int white = 0, dark = 0;
  for (int y = static_cast<int>(title.min.y); y < static_cast<int>(title.max.y); ++y) {
    for (int x = static_cast<int>(title.min.x); x < static_cast<int>(title.max.x); ++x) {
      const glm::ivec4 p = pixel({x, y});
      white += p.r > 235 && p.g > 235 && p.b > 235;
      dark += p.r < 40 && p.g < 40 && p.b < 50;
    }
  }
  EXPECT_GT(white, 400);
  EXPECT_GT(dark, 400);

  // Buttons carry their theme colours; the footer's group draws its button at half opacity.
  const glm::vec2 besideLabel(-70, 0);
  const glm::ivec4 play = at(image, "Panel/Buttons/Play", besideLabel);
  const glm::ivec4 close = at(image, "Panel/Buttons/Close", besideLabel);
  EXPECT_GT(play.b, play.r + 80) << "buttonNormal is blue";
  EXPECT_GT(close.r, close.b + 80) << "buttonDanger is red";
  const glm::ivec4 upload = at(image, "Panel/Footer/Upload", besideLabel);
  EXPECT_TRUE(near(upload, (play + body) / 2, 4)) << upload.r << " " << upload.g << " " << upload.b;
}

// The game's windows, opened as the menus open them: drawn grown to full size, their panel in the
// theme's colour, and smaller on screen halfway through the opening.
TEST_F(ExampleWindowPictureTest, TheGameWindowsOpenToFullSizeOnScreen) {
  struct Case {
    const char* name;
    GameObject* root;
  };
  ErrorData* error = BuildErrorWindow(engine);
  SelectionWindowAnimation* action = BuildSelectionWindow(engine, WindowLayouts::LevelActionWindow, SelectionWindowAnimation::Type::Creat);
  SelectionWindowAnimation* remove = BuildSelectionWindow(engine, WindowLayouts::DeleteWindow, SelectionWindowAnimation::Type::Creat);
  ASSERT_TRUE(error && action && remove);
  FindUiComponent<TextLabel>(action->gameObject(), WindowParts::Title)->text = "My tower";
  runner->StepFrame();
  for (const Case& c : {Case{"error", error->gameObject()}, Case{"level_action", action->gameObject()},
                        Case{"delete", remove->gameObject()}}) {
    SCOPED_TRACE(c.name);
    window.root = c.root;
    GameObject* panel = FindUiElement(c.root, WindowParts::Panel);
    const UiRect full = ScreenRectOf(*panel, {1280, 720});
    if (c.root == error->gameObject()) {
      error->Show("The map server cannot be reached.\nTry again in a minute.");
    } else {
      c.root->GetComponent<SelectionWindowAnimation>()->Open();
    }
    EXPECT_LT(ScreenRectOf(*panel, {1280, 720}).size().x, full.size().x) << "grows in";
    // The window's frames take real time, so the end of the opening is played at once.
    Animator* animator = c.root->GetComponent<Animator>();
    animator->Advance(1.0f);
    runner->StepFrame();
    const Image image = screenshot((std::string("cubeworth_") + c.name + "_window.png").c_str());
    EXPECT_EQ(ScreenRectOf(*panel, {1280, 720}).size(), full.size());
    const glm::ivec4 body = at(image, "Panel/Body", {-full.size().x * 0.5f + 30.0f, 0.0f});
    const glm::vec4 panelColor = *UiTheme::Of(engine).color("panel");
    EXPECT_NEAR(body.b, std::round(panelColor.b * 255.0f), 8) << "the panel's own colour, nearly opaque";
    animator->Play(WindowStates::Close);
    animator->Advance(1.0f);
  }
}

}  // namespace
}  // namespace cw::sdl
