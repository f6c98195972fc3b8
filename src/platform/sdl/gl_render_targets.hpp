#pragma once
// The framebuffers a frame is drawn into: an optional multisampled one, and the resolved one
// that is copied to the window and stays readable after the window's buffers are swapped.
#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include "platform/render/texture.hpp"

namespace cw::sdl {

class GlRenderTargets {
 public:
  GlRenderTargets();
  ~GlRenderTargets();
  GlRenderTargets(const GlRenderTargets&) = delete;
  GlRenderTargets& operator=(const GlRenderTargets&) = delete;

  // Binds the target to draw the scene into, (re)made for this size and sample count.
  void Begin(glm::ivec2 size, int samples);
  // Resolves multisampling and copies the frame to the window, scaled to its size.
  void Finish(glm::ivec2 windowSize);
  // The last finished frame, top row first.
  Image ReadFinished() const;

 private:
  struct Target {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    glm::ivec2 size{0};
    int samples = 0;
  };
  static void ensure(Target& target, glm::ivec2 size, int samples);
  static void release(Target& target);

  Target multisampled_;
  Target resolved_;
  int maxSamples_ = 0;
};

}  // namespace cw::sdl
