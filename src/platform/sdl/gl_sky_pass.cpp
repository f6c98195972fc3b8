/*
 * Draws the sky by filling the screen with a grid that the vertex shader generates, and turns a
 * frame's Sky and DirectionalLight into uniforms. Create builds the program, the constructor looks
 * up its uniform locations once, and Draw sets them from the frame before issuing one draw call. A
 * GL context has to be current for all of it, including destruction.
 */
#include "platform/sdl/gl_sky_pass.hpp"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/trigonometric.hpp>

#include "platform/log.hpp"
#include "platform/sdl/gl_shader.hpp"

namespace cw::sdl {
namespace {

// The sky shader's grid: 32 x 24 cells of two triangles.
constexpr GLsizei SKY_GRID_VERTICES = 32 * 24 * 6;

}  // namespace

SkyUniforms SkyUniforms::Find(GLuint program) {
  const auto at = [&](const char* name) { return glGetUniformLocation(program, name); };
  return {at("uSkyZenith"), at("uSkyHorizon"), at("uSkyGround"), at("uSunColor"),
          at("uSunDirection"), at("uSkyShape"), at("uSunDisc")};
}

void SkyUniforms::Set(const Sky& sky, glm::vec3 sunDirection) const {
  glUniform3fv(zenith, 1, glm::value_ptr(sky.zenithColor));
  glUniform3fv(horizon, 1, glm::value_ptr(sky.horizonColor));
  glUniform3fv(ground, 1, glm::value_ptr(sky.groundColor));
  glUniform3fv(sunColor, 1, glm::value_ptr(sky.sunColor));
  glUniform3fv(this->sunDirection, 1, glm::value_ptr(sunDirection));
  glUniform4f(shape, sky.gradientPower, sky.groundBlend, sky.glow, sky.glowPower);
  // The sun's angular size is in degrees and goes over as two cosines, the full size and 80% of
  // it. A size of 10 gives cos 10° = 0.985 and cos 8° = 0.990, so the inner edge has the larger
  // value.
  glUniform2f(disc, std::cos(glm::radians(sky.sunSize)), std::cos(glm::radians(sky.sunSize * 0.8f)));
}

glm::vec3 SunDirection(const DirectionalLight& light) {
  const float length = glm::length(light.direction);
  // A direction too short to normalise would divide by nearly zero, so the sun is then put
  // straight overhead.
  return length > 1e-6f ? -light.direction / length : glm::vec3(0.0f, 1.0f, 0.0f);
}

std::unique_ptr<GlSkyPass> GlSkyPass::Create() {
  std::string error;
  const GLuint program = BuildProgram(SkyVertexShaderSource(ShaderDialect::Desktop330),
                                      SkyFragmentShaderSource(ShaderDialect::Desktop330), error);
  if (!program) {
    Log::Write("Render device: sky shader does not build: " + error);
    return nullptr;
  }
  return std::unique_ptr<GlSkyPass>(new GlSkyPass(program));
}

GlSkyPass::GlSkyPass(GLuint program) : program_(program) {
  // The core profile refuses to draw without a vertex array bound, even though this one has no
  // attributes.
  glGenVertexArrays(1, &vertexArray_);
  screenToDirection_ = glGetUniformLocation(program_, "uScreenToDirection");
  sky_ = SkyUniforms::Find(program_);
}

GlSkyPass::~GlSkyPass() {
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteProgram(program_);
}

void GlSkyPass::Draw(const RenderFrame& frame) {
  // Directions only: the view without its translation, so the sky stays put as the camera moves.
  glm::mat4 view = frame.camera.worldToCameraMatrix();
  view[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  const glm::mat4 screenToDirection = glm::inverse(frame.camera.projectionMatrix() * view);
  glUseProgram(program_);
  glUniformMatrix4fv(screenToDirection_, 1, GL_FALSE, glm::value_ptr(screenToDirection));
  sky_.Set(frame.sky, SunDirection(frame.light));
  // Depth writes are still off when Draw returns, so they must be turned on again before anything
  // clears or writes depth.
  glDepthMask(GL_FALSE);
  glBindVertexArray(vertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, SKY_GRID_VERTICES);
  glBindVertexArray(0);
}

}  // namespace cw::sdl
