/*
 * Wraps one linked variant of the scene shader and feeds its uniforms. Create builds the program
 * and the constructor looks up the uniform locations once. After that, BeginFrame sets what stays
 * the same for a whole frame and SetDraw what differs between draw calls. Uniform values stay with
 * their program, so each variant needs its own BeginFrame in a frame, after which Use is enough to
 * return to it. SetDraw writes to whichever program is bound, so this one must be in use first.
 */
#include "platform/sdl/gl_scene_program.hpp"

#include <algorithm>
#include <array>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/log.hpp"

namespace cw::sdl {

std::unique_ptr<GlSceneProgram> GlSceneProgram::Create(ShaderFeatures features) {
  std::string error;
  // The features alter only the fragment shader; the vertex shader is the same for all variants.
  const GLuint program = BuildProgram(VertexShaderSource(ShaderDialect::Desktop330),
                                      FragmentShaderSource(ShaderDialect::Desktop330, features), error);
  if (!program) {
    Log::Write("Render device: shader does not build: " + error);
    return nullptr;
  }
  return std::unique_ptr<GlSceneProgram>(new GlSceneProgram(program));
}

GlSceneProgram::GlSceneProgram(GLuint program) : program_(program) {
  const auto at = [&](const char* name) { return glGetUniformLocation(program_, name); };
  // The struct is filled by position, so this list must keep the exact order of the fields in
  // Uniforms; a swap would still compile, since all are GLint.
  uniforms_ = {at("uModel"),          at("uViewProjection"),   at("uNormalMatrix"),    at("uTexture"),
               at("uTiles"),          at("uTileGrid"),         at("uColor"),           at("uTextureOffset"),
               at("uLightDirection"), at("uLightColor"),       at("uAmbientColor"),    at("uAmbientPositive"), at("uAmbientNegative"),
               at("uDiffuse"),        at("uOpaque"),           at("uEye"),             at("uFog"),
               at("uPointLightCount"), at("uPointLights"),     at("uPointLightColors"), at("uShadowCount"),
               at("uShadows"),        at("uShadowShapes")};
  sky_ = SkyUniforms::Find(program_);
}

GlSceneProgram::~GlSceneProgram() { glDeleteProgram(program_); }

void GlSceneProgram::BeginFrame(const RenderFrame& frame) {
  glUseProgram(program_);
  const glm::mat4 viewProjection = frame.camera.projectionMatrix() * frame.camera.worldToCameraMatrix();
  glUniformMatrix4fv(uniforms_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  const DirectionalLight& light = frame.light;
  // The shader negates this vector again before comparing it with the normal, while the sky below
  // takes the direction unnegated.
  const glm::vec3 lightDirection = -SunDirection(light);
  glUniform3fv(uniforms_.lightDirection, 1, glm::value_ptr(lightDirection));
  glUniform3fv(uniforms_.lightColor, 1, glm::value_ptr(light.color));
  glUniform3fv(uniforms_.ambientColor, 1, glm::value_ptr(light.ambientColor));
  const auto& a = light.faceAmbient;  // back, front, top, bottom, left, right
  // Components are in x, y, z order, and the shader chooses between the two vectors by the sign of
  // the normal on each axis: a normal of (0, -1, 0) takes a[3], the bottom face.
  glUniform3f(uniforms_.ambientPositive, a[5], a[2], a[1]);
  glUniform3f(uniforms_.ambientNegative, a[4], a[3], a[0]);
  glUniform1f(uniforms_.diffuse, light.diffuse);
  // The plain texture and the tile array need separate units, because GL rejects a draw whose
  // samplers of different types share one.
  glUniform1i(uniforms_.texture, 0);
  glUniform1i(uniforms_.tiles, 1);
  // No grid passed by the device is -1, so the first SetDraw of the frame writes the uniform.
  boundTileGrid_ = -1;

  const glm::vec3 eye = frame.camera.position();
  glUniform3fv(uniforms_.eye, 1, glm::value_ptr(eye));
  const Fog& fog = frame.fog;
  // The shader divides by the fog's depth, so a fog without one starts just short of its end.
  glUniform3f(uniforms_.fog, std::min(fog.start, fog.end - 1e-3f), fog.end, fog.enabled ? 1.0f : 0.0f);
  sky_.Set(frame.sky, SunDirection(light));

  // Variants without lights or shadows have no such uniforms (location -1), which GL ignores.
  std::array<glm::vec4, MAX_POINT_LIGHTS> lights{};
  std::array<glm::vec3, MAX_POINT_LIGHTS> lightColors{};
  const int lightCount = std::clamp(frame.pointLightCount, 0, MAX_POINT_LIGHTS);
  for (int i = 0; i < lightCount; ++i) {
    const PointLightData& l = frame.pointLights[static_cast<std::size_t>(i)];
    // The shader divides by the square of the range, so a range of 0 is raised to 0.001.
    lights[static_cast<std::size_t>(i)] = glm::vec4(l.position, std::max(l.range, 1e-3f));
    lightColors[static_cast<std::size_t>(i)] = l.color;
  }
  glUniform1i(uniforms_.pointLightCount, lightCount);
  // The full array is sent each time; slots past lightCount are zero and the shader's loop stops
  // before them.
  glUniform4fv(uniforms_.pointLights, MAX_POINT_LIGHTS, glm::value_ptr(lights[0]));
  glUniform3fv(uniforms_.pointLightColors, MAX_POINT_LIGHTS, glm::value_ptr(lightColors[0]));

  std::array<glm::vec4, MAX_SHADOW_BLOBS> shadows{};
  std::array<glm::vec3, MAX_SHADOW_BLOBS> shapes{};
  const int shadowCount = std::clamp(frame.shadowCount, 0, MAX_SHADOW_BLOBS);
  for (int i = 0; i < shadowCount; ++i) {
    const ShadowBlobData& b = frame.shadows[static_cast<std::size_t>(i)];
    shadows[static_cast<std::size_t>(i)] = glm::vec4(b.foot, std::max(b.radius, 1e-3f));
    // Radius and fade height are divisors in the shader and get a lower bound; spread only
    // multiplies the height, so it needs none.
    shapes[static_cast<std::size_t>(i)] = glm::vec3(b.opacity, std::max(b.fadeHeight, 1e-3f), b.spread);
  }
  glUniform1i(uniforms_.shadowCount, shadowCount);
  glUniform4fv(uniforms_.shadows, MAX_SHADOW_BLOBS, glm::value_ptr(shadows[0]));
  glUniform3fv(uniforms_.shadowShapes, MAX_SHADOW_BLOBS, glm::value_ptr(shapes[0]));
}

void GlSceneProgram::SetDraw(const glm::mat4& model, const Material& material, int tileGrid) {
  // Keeps normals perpendicular under uneven scaling. With x scaled by 2, normal (1, 1, 0) becomes
  // (0.5, 1, 0), still at right angles to the surface direction (1, -1, 0), which becomes (2, -1,
  // 0).
  const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
  glUniformMatrix4fv(uniforms_.model, 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix3fv(uniforms_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  glUniform4fv(uniforms_.color, 1, glm::value_ptr(material.color));
  glUniform2fv(uniforms_.textureOffset, 1, glm::value_ptr(material.mainTextureOffset));
  // For opaque materials the shader writes alpha 1, whatever the texture and colour hold.
  glUniform1i(uniforms_.opaque, material.transparent ? 0 : 1);
  if (tileGrid != boundTileGrid_) {
    glUniform1i(uniforms_.tileGrid, tileGrid);
    boundTileGrid_ = tileGrid;
  }
}

}  // namespace cw::sdl
