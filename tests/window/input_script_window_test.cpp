/*
 * Pushes synthetic SDL events through a real window and checks the input frames that come out of
 * each step. Events queued before a StepFrame are picked up by that step. The device listener then
 * receives the devices' own frame, while engine.input() holds the frame the game gets. The first
 * test records the listener's frames to a file and requires playback to match the game's; the
 * second plays a script and requires the game to follow it while the devices say otherwise.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/cursor.hpp"
#include "platform/engine.hpp"
#include "platform/input_recorder.hpp"
#include "platform/input_script.hpp"
#include "platform/sdl/window_runner.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"

namespace cw::sdl {
namespace {

void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

SDL_Event key(Uint32 type, SDL_Scancode code) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = code;
  return event;
}

SDL_Event motion(int dx, int dy) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = 40;
  event.motion.y = 30;
  event.motion.xrel = dx;
  event.motion.yrel = dy;
  return event;
}

// SDL gives touch positions as fractions of the window, so 0.25, 0.5 is pixel 40, 60 of the
// 160x120 window. The fixed finger id ties down, motion and up together as one touch.
SDL_Event finger(Uint32 type, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.fingerId = 7;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

// The order of the members matters: the engine needs the folder's path and the runner needs the
// engine, and destruction runs backwards, so the window goes before the engine and the folder
// last.
struct Runner {
  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), dir.path()}};
  std::unique_ptr<WindowRunner> runner = WindowRunner::Create(engine, testing::TestWindowOptions(160, 120));
};

// A person's frames recorded to a file play back as the frames the game was handed. The
// pointer is locked, where the mouse also turns the look axes: a recording of the finished
// frames would turn the view twice as far on playback.
TEST(InputScriptWindowTest, RecordedFramesPlayBackAsTheGameSawThem) {
  Runner run;
  ASSERT_NE(run.runner, nullptr) << "no window: run the window tests under xvfb-run";
  testing::KeepGraphicsDriverLoaded();
  run.engine.SetService<Cursor>(std::make_unique<Cursor>())->locked = true;
  const auto file = run.dir.path() / "recorded.txt";
  std::string error;
  auto recorder = InputRecorder::Open(file, error);
  ASSERT_NE(recorder, nullptr) << error;
  run.runner->SetDeviceListener([&recorder](const InputFrame& frame) { recorder->Record(frame); });

  // One inner list per frame. The empty third frame has W and the finger still held with no event
  // to say so, which the recording must carry over.
  const std::vector<std::vector<SDL_Event>> events = {
      {key(SDL_KEYDOWN, SDL_SCANCODE_W), motion(10, -5)},
      {motion(3, 4), finger(SDL_FINGERDOWN, 0.25f, 0.5f)},
      {},
      {key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), finger(SDL_FINGERMOTION, 0.5f, 0.5f)},
      {key(SDL_KEYUP, SDL_SCANCODE_W), finger(SDL_FINGERUP, 0.5f, 0.5f)},
      {},
  };
  std::vector<InputFrame> seen;
  for (const auto& frame : events) {
    for (const SDL_Event& event : frame) push(event);
    ASSERT_TRUE(run.runner->StepFrame());
    seen.push_back(run.engine.input().current());
  }
  ASSERT_TRUE(seen[3].pointerLocked) << "the pointer lock did not take";
  ASSERT_TRUE(recorder->Finish(error)) << error;

  const InputScriptResult read = ReadInputScript(file);
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.script.frameCount(), static_cast<int>(seen.size()));
  const ScriptedInput played = read.script.Play();
  for (int i = 0; i < static_cast<int>(seen.size()); ++i) {
    EXPECT_EQ(CanonicalInputFrame(played.FrameAt(i)), CanonicalInputFrame(seen[static_cast<std::size_t>(i)])) << "frame " << i;
  }
  // Two recordings of nothing would also match, so the motion and the touch of the second frame
  // must really have arrived.
  EXPECT_NE(seen[1].axis("Axis X"), 0.0f);
  EXPECT_EQ(seen[1].touches.size(), 1u);
}

TEST(InputScriptWindowTest, PlayedScriptTakesThePlaceOfTheDevices) {
  Runner run;
  ASSERT_NE(run.runner, nullptr) << "no window: run the window tests under xvfb-run";
  testing::KeepGraphicsDriverLoaded();
  const InputScriptResult read = ParseInputScript("cubeworth-input 1\nW x2\n");
  ASSERT_TRUE(read.ok()) << read.error;
  run.runner->PlayScript(read.script.Play());
  std::vector<InputFrame> devices;
  run.runner->SetDeviceListener([&devices](const InputFrame& frame) { devices.push_back(frame); });

  // Pressed once and not released, so the devices report S in all three frames while the game sees
  // the script's W for two frames and then nothing.
  push(key(SDL_KEYDOWN, SDL_SCANCODE_S));
  const std::vector<bool> wHeld = {true, true, false};
  for (std::size_t i = 0; i < wHeld.size(); ++i) {
    ASSERT_TRUE(run.runner->StepFrame());
    EXPECT_EQ(run.engine.input().GetKey(Key::W), wHeld[i]) << "frame " << i;
    EXPECT_FALSE(run.engine.input().GetKey(Key::S)) << "frame " << i;
    EXPECT_TRUE(devices.back().held(Key::S)) << "frame " << i;
  }
  // Frames of 1/60 s whatever the display does, so the window plays a script as headless runs do.
  EXPECT_NEAR(run.engine.time().time(), 3.0f / 60.0f, 1e-6f);

  // Closing the window still ends the run with a script in place of the devices.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_FALSE(run.runner->StepFrame());
}

}  // namespace
}  // namespace cw::sdl
