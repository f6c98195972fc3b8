#pragma once
// The game's window with its OpenGL 3.3 core context.
#include <chrono>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace cw::sdl {

struct WindowOptions {
  std::string title = "Cubeworth";
  int width = 1280;
  int height = 720;
  bool visible = true;
  bool vsync = true;
};

class SdlWindow {
 public:
  // Nothing, and a log line saying why, when there is no display or no OpenGL 3.3 core context.
  static std::unique_ptr<SdlWindow> Create(const WindowOptions& options = {});
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  glm::ivec2 drawableSize() const;
  // Hides the pointer and reports relative motion only, for mouse look.
  void SetPointerLock(bool locked);
  bool pointerLocked() const;
  // Shows the back buffer; with a positive target it then waits out the rest of the frame's slot.
  void Present(int targetFrameRate);
  SDL_Window* handle() const { return window_; }

 private:
  SdlWindow() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::chrono::steady_clock::time_point nextFrame_{};
};

}  // namespace cw::sdl
