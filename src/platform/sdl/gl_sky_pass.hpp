#pragma once
// The sky behind the scene: a screen-covering grid on the far plane, drawn after the opaque
// meshes so only the pixels they left uncovered pay for it. SkyUniforms feeds the sky's colours
// to any program that holds skyColor(), which the scene shader's fog does too.
#include <memory>

#include <epoxy/gl.h>
#include <glm/vec3.hpp>

#include "platform/render/render_frame.hpp"

namespace cw::sdl {

struct SkyUniforms {
  GLint zenith = -1, horizon = -1, ground = -1, sunColor = -1, sunDirection = -1, shape = -1, disc = -1;
  static SkyUniforms Find(GLuint program);
  // For the program in use.
  void Set(const Sky& sky, glm::vec3 sunDirection) const;
};

// The direction towards the sun: against the light's travel.
glm::vec3 SunDirection(const DirectionalLight& light);

class GlSkyPass {
 public:
  // Nothing, and a log line, when the sky shader does not build.
  static std::unique_ptr<GlSkyPass> Create();
  ~GlSkyPass();
  GlSkyPass(const GlSkyPass&) = delete;
  GlSkyPass& operator=(const GlSkyPass&) = delete;

  // Into the bound target, where the depth buffer is still clear; leaves its program in use.
  void Draw(const RenderFrame& frame);

 private:
  explicit GlSkyPass(GLuint program);
  GLuint program_;
  GLuint vertexArray_ = 0;
  GLint screenToDirection_ = -1;
  SkyUniforms sky_;
};

}  // namespace cw::sdl
