/*
 * Runs the on-screen controls in a real window and checks them from both ends: what they draw,
 * read from a saved screenshot, and what they do, driven by events pushed into SDL's queue.
 * Expected places come from the loaded layout, not from fixed numbers, so the tests follow a
 * changed layout. Pushed events take effect in the next stepped frame, which is why each push is
 * followed by a step before the input is read.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "platform/engine.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/window_runner.hpp"
#include "platform/ui/control_bindings.hpp"
#include "platform/ui/onscreen_controls.hpp"
#include "platform/ui/onscreen_layout.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"

namespace cw::sdl {
namespace {

// The on-screen controls in a window half the reference size.
class OnScreenControlsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runner = WindowRunner::Create(engine, testing::TestWindowOptions(640, 360));
    ASSERT_NE(runner, nullptr) << "no window: run the window tests under xvfb-run";
    testing::KeepGraphicsDriverLoaded();
    BuildOnScreenControls(engine);
  }

  test::TempDir dir;
  // Members are built top to bottom and destroyed in reverse: the engine needs the directory's
  // path, the layout needs the engine's assets, and the runner made from the engine goes before
  // it.
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
  std::unique_ptr<WindowRunner> runner;
  const OnScreenLayout layout = OnScreenLayout::Load(engine.assets());
};

TEST_F(OnScreenControlsWindowTest, TheControlsAreDrawnOverTheSceneAndInTheScreenshot) {
  ASSERT_EQ(runner->Run(2), 2);

  const auto file = std::filesystem::path(::testing::TempDir()) / "cubeworth_onscreen_controls.png";
  ASSERT_TRUE(runner->device().Screenshot(file));
  const auto bytes = FileSystem(file.parent_path()).ReadAll(file);
  ASSERT_TRUE(bytes.has_value());
  const auto decoded = DecodePng(*bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const Image& image = *decoded;

  // The window is half the reference size, so every layout value halves.
  const glm::ivec4 sky = glm::ivec4(glm::round(Camera{}.backgroundColor * 255.0f));
  // Takes a point of the 1280 x 720 reference screen, y up: (640, 600) is read at (320, 300) in
  // the window.
  const auto at = [&](glm::vec2 reference) {
    return testing::PixelAtScreenPoint(image, glm::vec3(reference * 0.5f, 0.0f));
  };
  EXPECT_EQ(at({640, 600}), sky) << "nothing drawn over the middle top";
  const glm::ivec4 knob = at(layout.joystickCentre);
  EXPECT_NE(knob, sky);
  EXPECT_EQ(knob.a, 255) << "the frame stays opaque under translucent pictures";
  // The base ring shows between the knob and the base's edge.
  EXPECT_NE(at(layout.joystickCentre + glm::vec2(layout.joystickBaseSize * 0.45f, 0)), sky);
  for (const auto& button : layout.buttons) {
    // Button positions count from the bottom right corner, hence the added (1280, 0). The probe
    // sits 0.4 of the size above the centre, just inside the edge at 0.5.
    EXPECT_NE(at(glm::vec2(1280, 0) + button.position + glm::vec2(0, button.size * 0.4f)), sky) << button.name;
  }
  std::printf("screenshot: %s\n", file.string().c_str());
}

TEST_F(OnScreenControlsWindowTest, FingersOnTheWindowPressTheButtons) {
  runner->StepFrame();

  glm::vec2 jump(0.0f);
  for (const auto& b : layout.buttons) {
    // SDL gives touches as fractions of the window, so the reference size is divided out and the
    // window's own size does not matter. A button at (-160, 180) would give (0.875, 0.25), and
    // 0.75 once y is flipped.
    if (b.name == ControlNames::Jump) jump = (glm::vec2(1280, 0) + b.position) / glm::vec2(1280, 720);
  }
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 77;
  finger.tfinger.x = jump.x;
  finger.tfinger.y = 1.0f - jump.y;  // the system counts from the top
  ASSERT_EQ(SDL_PushEvent(&finger), 1) << SDL_GetError();
  runner->StepFrame();
  EXPECT_TRUE(engine.input().GetButtonDown(ControlNames::Jump));
  ASSERT_EQ(engine.input().current().touches.size(), 1u);

  // The same event is reused, so the finger keeps its id and place and the release matches the
  // press.
  finger.type = SDL_FINGERUP;
  ASSERT_EQ(SDL_PushEvent(&finger), 1) << SDL_GetError();
  runner->StepFrame();
  EXPECT_TRUE(engine.input().GetButtonUp(ControlNames::Jump));
  EXPECT_TRUE(engine.input().current().touches.empty());

  // Desktop keys hold the same buttons.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_SPACE;
  ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
  runner->StepFrame();
  EXPECT_TRUE(engine.input().GetButtonDown(ControlNames::Jump));
}

// Six quick taps of the jump button, each finger down and up between two frames, are six
// presses: each one down in the frame after it and up in the one after that.
TEST_F(OnScreenControlsWindowTest, AFingerTappedBetweenTwoFramesStillPressesTheButton) {
  runner->StepFrame();
  glm::vec2 jump(0.0f);
  for (const auto& b : layout.buttons) {
    if (b.name == ControlNames::Jump) jump = (glm::vec2(1280, 0) + b.position) / glm::vec2(1280, 720);
  }
  int downs = 0;
  int ups = 0;
  for (int tap = 0; tap < 6; ++tap) {
    SDL_Event finger{};
    // Each tap is a new finger, ids 90 to 95.
    finger.tfinger.fingerId = 90 + tap;
    finger.tfinger.x = jump.x;
    finger.tfinger.y = 1.0f - jump.y;
    finger.type = SDL_FINGERDOWN;
    ASSERT_EQ(SDL_PushEvent(&finger), 1) << SDL_GetError();
    finger.type = SDL_FINGERUP;
    ASSERT_EQ(SDL_PushEvent(&finger), 1) << SDL_GetError();
    runner->StepFrame();
    // Each tap can add at most one here, so a total of 6 means that no tap was lost.
    downs += engine.input().GetButtonDown(ControlNames::Jump);
    EXPECT_FALSE(engine.input().GetButton(ControlNames::Jump)) << "a tap is not held";
    runner->StepFrame();
    ups += engine.input().GetButtonUp(ControlNames::Jump);
  }
  EXPECT_EQ(downs, 6);
  EXPECT_EQ(ups, 6);
}

}  // namespace
}  // namespace cw::sdl
