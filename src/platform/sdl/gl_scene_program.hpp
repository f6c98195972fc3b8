#pragma once
// One build of the scene shader (see gl_shader.hpp) with the locations of its uniforms. The
// device keeps one per combination of features and draws each item with the plainest one that
// shows everything reaching it.
#include <memory>

#include <epoxy/gl.h>

#include "platform/render/render_frame.hpp"
#include "platform/sdl/gl_shader.hpp"
#include "platform/sdl/gl_sky_pass.hpp"

namespace cw::sdl {

class GlSceneProgram {
 public:
  // Nothing, and a log line, when this variant does not build.
  static std::unique_ptr<GlSceneProgram> Create(ShaderFeatures features);
  ~GlSceneProgram();
  GlSceneProgram(const GlSceneProgram&) = delete;
  GlSceneProgram& operator=(const GlSceneProgram&) = delete;

  // Makes it the program in use and sets the frame's camera, light, fog, sky, lights and shadows.
  void BeginFrame(const RenderFrame& frame);
  void Use() const { glUseProgram(program_); }
  // For the program in use: what one draw call changes.
  void SetDraw(const glm::mat4& model, const Material& material, int tileGrid);

 private:
  explicit GlSceneProgram(GLuint program);
  GLuint program_;
  struct Uniforms {
    GLint model, viewProjection, normalMatrix, texture, tiles, tileGrid, color, textureOffset, lightDirection,
        lightColor, ambientColor, ambientPositive, ambientNegative, diffuse, opaque, eye, fog, pointLightCount, pointLights,
        pointLightColors, shadowCount, shadows, shadowShapes;
  } uniforms_{};
  SkyUniforms sky_;
  int boundTileGrid_ = -1;
};

}  // namespace cw::sdl
