#pragma once
// Draws the interface's draw list over the finished 3-D scene: alpha-blended, no depth, no
// culling, one draw call per run of quads that share a texture and a clip rectangle, which
// the scissor test enforces.
#include <memory>
#include <vector>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include "platform/sdl/gl_texture_cache.hpp"
#include "platform/ui/ui_draw_list.hpp"

namespace cw::sdl {

class GlUiRenderer {
 public:
  // Nothing, and a log line, when the interface shader does not build.
  static std::unique_ptr<GlUiRenderer> Create();
  ~GlUiRenderer();
  GlUiRenderer(const GlUiRenderer&) = delete;
  GlUiRenderer& operator=(const GlUiRenderer&) = delete;

  // Into the bound framebuffer, whose viewport covers the list's screen.
  void Draw(const UiDrawList& list);

 private:
  explicit GlUiRenderer(GLuint program);

  GLuint program_;
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  GLint screenUniform_ = -1;
  GLint textureUniform_ = -1;
  GlTextureCache textures_;
  std::vector<float> vertices_;
};

}  // namespace cw::sdl
