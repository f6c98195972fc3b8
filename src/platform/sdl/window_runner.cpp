/*
 * Ties window, input, renderer, interface and sound to one engine and drives it frame by frame.
 * Each StepFrame reads the devices, reports a focus change, steps the engine with live or scripted
 * input, and then applies the pointer lock and text entry the step left wanted.
 */
#include "platform/sdl/window_runner.hpp"

#include "platform/cursor.hpp"
#include "platform/render/null_render_device.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/sdl/sdl_audio_device.hpp"
#include "platform/sdl/sdl_text_entry.hpp"

namespace cw::sdl {

std::unique_ptr<WindowRunner> WindowRunner::Create(Engine& engine, const WindowOptions& options) {
  auto window = SdlWindow::Create(options);
  if (!window) return nullptr;
  std::unique_ptr<WindowRunner> runner(new WindowRunner(engine, std::move(window)));
  auto device = GlRenderDevice::Create(*runner->window_);
  if (!device) return nullptr;
  runner->device_ = device.get();
  runner->ui_ = GlUiRenderer::Create();
  if (GlUiRenderer* ui = runner->ui_.get()) {
    // The interface is looked up at each draw, so it may be installed after the window. The raw ui
    // pointer means this overlay must not be drawn once ui_ is gone.
    device->SetOverlay([&engine, ui](glm::ivec2 windowSize) {
      if (UiSystem* system = engine.service<UiSystem>()) ui->Draw(system->BuildDrawList(glm::vec2(windowSize)));
    });
  }
  RenderSystem::Install(engine, std::move(device));
  InstallAudio(engine);
  return runner;
}

WindowRunner::WindowRunner(Engine& engine, std::unique_ptr<SdlWindow> window)
    : engine_(engine), window_(std::move(window)), pump_(*window_) {}

WindowRunner::~WindowRunner() {
  UninstallAudio(engine_);
  // device_ is still null when Create gave up before installing a renderer; the engine then keeps
  // the one it has.
  if (device_) RenderSystem::Install(engine_, std::make_unique<NullRenderDevice>());
}

void WindowRunner::PlayScript(ScriptedInput script) {
  script_ = std::move(script);
  scriptFrame_ = 0;
}

bool WindowRunner::StepFrame() {
  const InputFrame devices = pump_.PollDevices();
  if (pump_.quitRequested()) return false;
  // Between frames, so the frame that follows already runs paused or resumed.
  if (const auto focused = pump_.TakeFocusChange()) engine_.SendApplicationPause(!*focused);
  if (deviceListener_) deviceListener_(devices);
  // The first frame has no time before it to measure, and a script's frames are all alike.
  constexpr float kScriptFrameTime = 1.0f / 60.0f;
  const auto now = std::chrono::steady_clock::now();
  const float dt = script_ || lastFrame_ == std::chrono::steady_clock::time_point{}
                       ? kScriptFrameTime
                       : std::chrono::duration<float>(now - lastFrame_).count();
  lastFrame_ = now;
  engine_.Step(dt, script_ ? script_->FrameAt(scriptFrame_++) : SdlEventPump::Complete(devices));
  // Compared with SDL's actual state after each step, so a lock that did not take effect is asked
  // for again next frame.
  if (const Cursor* cursor = engine_.service<Cursor>(); cursor && cursor->locked != window_->pointerLocked()) {
    window_->SetPointerLock(cursor->locked);
  }
  ApplyTextEntry(engine_, *window_);
  return true;
}

// The limit is tested before StepFrame, so 0 runs nothing, and a StepFrame that returns false is
// not counted.
int WindowRunner::Run(int maxFrames) {
  int frames = 0;
  while ((maxFrames < 0 || frames < maxFrames) && !engine_.quitRequested() && StepFrame()) ++frames;
  return frames;
}

}  // namespace cw::sdl
