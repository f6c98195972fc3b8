#pragma once
// Runs the engine in the game's window: the windowed twin of HeadlessRunner.
//
//   Engine engine;
//   auto runner = sdl::WindowRunner::Create(engine);
//   if (runner) runner->Run();
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/engine.hpp"
#include "platform/scripted_input.hpp"
#include "platform/sdl/gl_render_device.hpp"
#include "platform/sdl/gl_ui_renderer.hpp"
#include "platform/sdl/sdl_event_pump.hpp"
#include "platform/sdl/sdl_window.hpp"

namespace cw::sdl {

class WindowRunner {
 public:
  // Opens the window and installs its OpenGL device as the engine's renderer, which draws the
  // engine's interface (UiSystem) over every frame; nothing, with
  // a log line, when there is no display or no suitable OpenGL.
  static std::unique_ptr<WindowRunner> Create(Engine& engine, const WindowOptions& options = {});
  // Hands the engine a headless device again while the OpenGL context still exists.
  ~WindowRunner();
  WindowRunner(const WindowRunner&) = delete;
  WindowRunner& operator=(const WindowRunner&) = delete;

  // One frame: the window's events, the engine's step (which draws and presents), the
  // pointer lock the game's Cursor service asks for and the text entry a focused field asks for. False, without a step, once the window
  // has been asked to close.
  bool StepFrame();
  // Frames until quitting, or at most maxFrames when that is not negative. Returns the frames run.
  int Run(int maxFrames = -1);

  // From the next frame on the input comes from the script, not from the keyboard, mouse and
  // touch screen, and every frame lasts 1/60 s, so a script plays as it does headless whatever
  // the display's rate. The window's events are still read, so closing it ends the run.
  void PlayScript(ScriptedInput script);
  // Sees every frame the devices report (SdlEventPump::PollDevices), played script or not.
  void SetDeviceListener(std::function<void(const InputFrame&)> listener) { deviceListener_ = std::move(listener); }

  SdlWindow& window() { return *window_; }
  GlRenderDevice& device() { return *device_; }
  SdlEventPump& events() { return pump_; }

 private:
  WindowRunner(Engine& engine, std::unique_ptr<SdlWindow> window);

  Engine& engine_;
  std::unique_ptr<SdlWindow> window_;
  GlRenderDevice* device_ = nullptr;  // owned by the engine's render system
  SdlEventPump pump_;
  std::chrono::steady_clock::time_point lastFrame_{};
  std::optional<ScriptedInput> script_;
  int scriptFrame_ = 0;
  std::function<void(const InputFrame&)> deviceListener_;
  // Last, so it goes before the window and its context.
  std::unique_ptr<GlUiRenderer> ui_;
};

}  // namespace cw::sdl
