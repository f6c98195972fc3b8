/*
 * Pushes synthetic SDL events at real windows and checks the result at three levels: the pump's
 * per-frame input snapshot, the press and release edges that Input derives from two snapshots in a
 * row, and an engine driven by the window runner. Events travel through SDL's process-wide queue,
 * so a pushed event shows its effect only at the next Poll, StepFrame or Run. The tests open their
 * own windows and keep the graphics driver loaded past them. Where a test changes process-wide
 * state, such as the event filter or an environment variable, it puts it back.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/null_audio_device.hpp"
#include "platform/cursor.hpp"
#include "platform/engine.hpp"
#include "platform/input_axes.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_system.hpp"
#include "platform/sdl/window_runner.hpp"
#include "platform/ui/control_bindings.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"

namespace cw::sdl {
namespace {

WindowOptions smallWindow() { return testing::TestWindowOptions(160, 120); }

// SDL_PushEvent returns 0 when an event filter drops the event and a negative number on error, so
// insisting on 1 catches both. SDL queues a copy, which lets a caller change and push the same
// struct again. A failed ASSERT leaves only this helper, not the calling test.
void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

// The keycode stays 0, so these events work only while the pump goes by the scancode, the key's
// physical position.
SDL_Event keyEvent(Uint32 type, SDL_Scancode code) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = code;
  return event;
}

// The window id stays 0, which SDL gives to no real window.
SDL_Event windowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

TEST(EventPumpTest, EventsBecomeHeldKeysButtonsAndPerFrameAxes) {
  auto window = testing::OpenTestWindow(smallWindow());
  ASSERT_NE(window, nullptr) << "no window: run the window tests under xvfb-run";
  SdlEventPump pump(*window);
  // Opening a window queues events of its own; this poll drains them so that the next frame holds
  // only what the test pushes.
  pump.Poll();

  push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
  push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
  // Two motions in one frame must add up: x is 10 + 10 = 20 and y is -5 - 5 = -10. The expected
  // axes, 2.0 and 1.0, are a tenth of that, with y flipped because SDL counts it downwards.
  for (int i = 0; i < 2; ++i) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 10;
    motion.motion.yrel = -5;
    push(motion);
  }
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // Only the precise field is set; the whole-step field stays 0. Two steps come out as 0.2 on the
  // scroll axis.
  wheel.wheel.preciseY = 2.0f;
  push(wheel);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_RIGHT;
  push(click);

  InputFrame frame = pump.Poll();
  EXPECT_TRUE(frame.held(Key::W));
  EXPECT_TRUE(frame.held(Key::LeftArrow));
  EXPECT_EQ(frame.axis(AxisNames::Vertical), 1.0f);
  EXPECT_EQ(frame.axis(AxisNames::Horizontal), -1.0f);
  EXPECT_FLOAT_EQ(frame.axis(AxisNames::MouseX), 2.0f);
  EXPECT_FLOAT_EQ(frame.axis(AxisNames::MouseY), 1.0f);
  EXPECT_FLOAT_EQ(frame.axis(AxisNames::MouseScrollWheel), 0.2f);
  // SDL numbers the right button 3, while the frame's bit set holds it at index 1, after the left
  // button at 0.
  EXPECT_TRUE(frame.mouseButtons.test(1));

  // Held state lasts until the release; motion belongs to the frame it happened in.
  frame = pump.Poll();
  EXPECT_TRUE(frame.held(Key::W));
  EXPECT_EQ(frame.axis(AxisNames::MouseX), 0.0f);
  push(keyEvent(SDL_KEYUP, SDL_SCANCODE_W));
  frame = pump.Poll();
  EXPECT_FALSE(frame.held(Key::W));
  EXPECT_TRUE(frame.held(Key::LeftArrow));

  // The left arrow and the right button are still held here and no release was pushed for them.
  // Losing the focus must let go of both, since their releases may go to another window; it must
  // not count as a request to quit.
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  frame = pump.Poll();
  EXPECT_FALSE(frame.held(Key::LeftArrow));
  EXPECT_FALSE(frame.mouseButtons.any());
  EXPECT_FALSE(pump.quitRequested());

  push(windowEvent(SDL_WINDOWEVENT_CLOSE));
  pump.Poll();
  EXPECT_TRUE(pump.quitRequested());
}

// A key or button pressed and released between two frames still presses once: down in the
// next frame, up in the one after.
TEST(EventPumpTest, ATapWithinOneFrameIsOnePress) {
  auto window = testing::OpenTestWindow(smallWindow());
  ASSERT_NE(window, nullptr) << "no window: run the window tests under xvfb-run";
  SdlEventPump pump(*window);
  pump.Poll();
  Input input;

  push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_V));
  push(keyEvent(SDL_KEYUP, SDL_SCANCODE_V));
  SDL_Event click{};
  click.button.button = SDL_BUTTON_LEFT;
  click.type = SDL_MOUSEBUTTONDOWN;
  push(click);
  click.type = SDL_MOUSEBUTTONUP;
  push(click);
  // Press and release arrive in the same poll. The pump has to show the key as held for this frame
  // and hold the release back, or Input, which compares frames, would see no press at all.
  input.BeginFrame(pump.Poll());
  EXPECT_TRUE(input.GetKeyDown(Key::V));
  EXPECT_TRUE(input.GetButtonDown(ControlNames::ThirdPerson));
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_FALSE(input.GetKeyUp(Key::V));

  // Nothing was pushed since the last poll, so the release seen here is the one held back.
  input.BeginFrame(pump.Poll());
  EXPECT_FALSE(input.GetKeyDown(Key::V));
  EXPECT_TRUE(input.GetKeyUp(Key::V));
  EXPECT_TRUE(input.GetButtonUp(ControlNames::ThirdPerson));
  EXPECT_TRUE(input.GetMouseButtonUp(0));

  // An up edge lasts one frame; the third frame must be quiet again.
  input.BeginFrame(pump.Poll());
  EXPECT_FALSE(input.GetKeyUp(Key::V));
}

TEST(WindowRunnerTest, DrawsTheSceneEachFrameUntilTheWindowCloses) {
  test::TempDir dir;
  Engine engine(EngineConfig{dir.path(), dir.path()});
  auto runner = WindowRunner::Create(engine, smallWindow());
  ASSERT_NE(runner, nullptr) << "no window: run the window tests under xvfb-run";
  testing::KeepGraphicsDriverLoaded();
  GameObject* camera = engine.CreateObject("Main Camera");
  camera->AddComponent<CameraComponent>();
  // Centred on the cube's x and y range of 0 to 1 and three units in front of its z = 0 face, so
  // the middle pixel shows that face.
  camera->transform().SetPosition({0.5f, 0.5f, -3.0f});
  GameObject* cube = engine.CreateObject("Cube");
  cube->AddComponent<MeshFilter>()->mesh = testing::MakeCube();
  cube->AddComponent<MeshRenderer>()->materials = {std::make_shared<Material>()};
  auto* cursor = engine.SetService<Cursor>(std::make_unique<Cursor>());
  cursor->locked = true;

  EXPECT_EQ(runner->Run(3), 3);
  // After three frames one draw call means the count covers a single frame, while one upload means
  // the mesh stays on the device between frames.
  EXPECT_EQ(runner->device().stats().drawCalls, 1);
  EXPECT_EQ(runner->device().stats().meshUploads, 1u);
  EXPECT_EQ(camera->GetComponent<CameraComponent>()->pixelWidth(), runner->window().drawableSize().x);
  EXPECT_TRUE(runner->window().pointerLocked());

  const Image frame = runner->device().ReadFrame();
  const glm::ivec4 centre = testing::PixelAt(frame, frame.width / 2, frame.height / 2);
  // The cube's -z face, unlit white times its brightness, fills the middle of the picture.
  EXPECT_NEAR(centre.r, 255.0f * FaceBrightness({0, 0, -1}, DirectionalLight{}).r, 2.0f);

  // The quit event is already queued when Run starts, so the unlimited call must return before it
  // counts a frame.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_EQ(runner->Run(), 0);
  // The runner goes first while the engine lives on, so the step below shows that the engine keeps
  // no hold on the closed window.
  runner.reset();
  // The engine keeps a working, headless renderer after the window has gone.
  engine.Step(1.0f / 60.0f);
}

// A sound driver that cannot be had (named wrongly, or no card at all) leaves the game silent
// but running, with the headless device in its place.
TEST(WindowRunnerTest, ASoundDriverThatDoesNotExistFallsBackToSilence) {
  const char* before = SDL_getenv("SDL_AUDIODRIVER");
  // Copied because the pointer from SDL_getenv may not survive the SDL_setenv below.
  const std::string saved = before ? before : "";
  ASSERT_EQ(SDL_setenv("SDL_AUDIODRIVER", "no_such_driver", 1), 0);
  test::TempDir dir;
  Engine engine(EngineConfig{dir.path(), dir.path()});
  auto runner = WindowRunner::Create(engine, smallWindow());
  // Restored before the assertion, which may leave the test early, so later tests in this process
  // get their own driver. A variable that was absent is removed again, not set to an empty string.
  if (before) {
    SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
  ASSERT_NE(runner, nullptr) << "no window: run the window tests under xvfb-run";
  testing::KeepGraphicsDriverLoaded();

  auto* silence = dynamic_cast<NullAudioDevice*>(engine.service<AudioDevice>());
  ASSERT_NE(silence, nullptr);
  auto clip = std::make_shared<AudioClip>();
  clip->name = "beep";
  clip->samples.assign(2205, 0);
  EXPECT_GT(silence->Play(clip, 1.0f, true), 0);
  EXPECT_EQ(runner->Run(3), 3);
  ASSERT_EQ(silence->played().size(), 1u);
}

// Keeps every call in order, so a test sees repeated notifications as well as wrong values.
struct PauseListener : Component {
  std::vector<bool> heard;
  void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

// The X server moves the real focus between the windows of tests running side by side: only
// the focus events this test makes up get through.
constexpr Uint32 MADE_UP_WINDOW = 0xF0C5;
// SDL drops an event when its filter returns 0. Real focus events carry a real window's id and are
// dropped; other window events, such as resize or close, pass.
int onlyMadeUpFocus(void*, SDL_Event* event) {
  if (event->type != SDL_WINDOWEVENT) return 1;
  const bool focus = event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event->window.event == SDL_WINDOWEVENT_FOCUS_LOST;
  return !focus || event->window.windowID == MADE_UP_WINDOW;
}

SDL_Event madeUpFocus(Uint8 what) {
  SDL_Event event = windowEvent(what);
  event.window.windowID = MADE_UP_WINDOW;
  return event;
}

TEST(WindowRunnerTest, LosingAndRegainingTheFocusPausesAndResumesTheApp) {
  // Installed before the window exists, because opening it can already raise real focus events.
  SDL_SetEventFilter(onlyMadeUpFocus, nullptr);
  // Removes the filter on every way out, a failed assertion included. Declared before the engine
  // and runner, it is destroyed after them, so the filter also covers the closing of the window.
  struct Unfilter {
    ~Unfilter() { SDL_SetEventFilter(nullptr, nullptr); }
  } unfilter;
  test::TempDir dir;
  Engine engine(EngineConfig{dir.path(), dir.path()});
  auto runner = WindowRunner::Create(engine, smallWindow());
  ASSERT_NE(runner, nullptr) << "no window: run the window tests under xvfb-run";
  testing::KeepGraphicsDriverLoaded();
  auto* listener = engine.CreateObject("listener")->AddComponent<PauseListener>();
  push(madeUpFocus(SDL_WINDOWEVENT_FOCUS_GAINED));
  runner->StepFrame();
  EXPECT_TRUE(listener->heard.empty()) << "a new window has the focus";

  push(madeUpFocus(SDL_WINDOWEVENT_FOCUS_LOST));
  push(madeUpFocus(SDL_WINDOWEVENT_FOCUS_LOST));
  runner->StepFrame();
  EXPECT_EQ(listener->heard, std::vector<bool>{true}) << "one pause, however many events say so";
  // A frame without events while paused must not notify again; the exact list at the end would
  // show it.
  runner->StepFrame();
  push(madeUpFocus(SDL_WINDOWEVENT_FOCUS_GAINED));
  runner->StepFrame();
  EXPECT_EQ(listener->heard, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace cw::sdl
