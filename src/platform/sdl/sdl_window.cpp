/*
 * Opens the window with its OpenGL context, paces the frames and closes both again. Create works
 * in the order SDL needs: video first, then the context attributes, the window, the context, and
 * only then the calls that require a current context. A failure at any step is logged and returns
 * nothing, and the destructor copes with a half-built window.
 */
#include "platform/sdl/sdl_window.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <thread>

#include "platform/log.hpp"

namespace cw::sdl {

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Write(std::string("Window: no video: ") + SDL_GetError());
    return nullptr;
  }
  // Made only after video has started, so the destructor's SDL_QuitSubSystem always has a matching
  // start. From here on an early return cleans up through it.
  std::unique_ptr<SdlWindow> window(new SdlWindow());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene is drawn into the device's own targets, so the window needs no depth buffer.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
  if (!window->window_) {
    Log::Write(std::string("Window: cannot open: ") + SDL_GetError());
    return nullptr;
  }
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    Log::Write(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
    return nullptr;
  }
  // epoxy gives the version as ten times the major plus the minor number, so 3.3 is 33. It reads
  // the current context, which SDL_GL_CreateContext has just set.
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    Log::Write("Window: OpenGL " + std::to_string(epoxy_gl_version()) + " is older than 3.3");
    return nullptr;
  }
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  Log::Write(std::string("Window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return window;
}

SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last user of SDL also shuts down what it started on the side (its D-Bus connection).
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

// Pixels, not window points; on a high-density display this can be larger than the size the window
// was opened with.
glm::ivec2 SdlWindow::drawableSize() const {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  return {width, height};
}

void SdlWindow::SetPointerLock(bool locked) { SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE); }

bool SdlWindow::pointerLocked() const { return SDL_GetRelativeMouseMode() == SDL_TRUE; }

void SdlWindow::Present(int targetFrameRate) {
  SDL_GL_SwapWindow(window_);
  if (targetFrameRate <= 0) return;
  using Clock = std::chrono::steady_clock;
  const auto slot = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
  const auto now = Clock::now();
  // After a long frame the schedule restarts from now instead of rushing to catch up.
  if (nextFrame_ + slot < now) {
    nextFrame_ = now;
    return;
  }
  // Advancing by whole slots rather than from now keeps the average rate. At 50 frames a second a
  // slot is 20 ms: with the last deadline at 100 ms and now at 110, it sleeps until 120; at 130
  // the schedule would have restarted.
  nextFrame_ += slot;
  std::this_thread::sleep_until(nextFrame_);
}

}  // namespace cw::sdl
