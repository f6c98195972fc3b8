#include "platform/sdl/gl_render_device.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/log.hpp"
#include "platform/sdl/gl_shader.hpp"
#include "platform/sdl/png_codec.hpp"

namespace cw::sdl {

std::unique_ptr<GlRenderDevice> GlRenderDevice::Create(SdlWindow& window) {
  std::string error;
  const GLuint program = BuildProgram(VertexShaderSource(ShaderDialect::Desktop330),
                                      FragmentShaderSource(ShaderDialect::Desktop330), error);
  if (!program) {
    Log::Write("Render device: shader does not build: " + error);
    return nullptr;
  }
  auto sky = GlSkyPass::Create();
  if (!sky) {
    glDeleteProgram(program);
    return nullptr;
  }
  return std::unique_ptr<GlRenderDevice>(new GlRenderDevice(window, program, std::move(sky)));
}

GlRenderDevice::GlRenderDevice(SdlWindow& window, GLuint program, std::unique_ptr<GlSkyPass> sky)
    : window_(window), program_(program), sky_(std::move(sky)) {
  const auto at = [&](const char* name) { return glGetUniformLocation(program_, name); };
  uniforms_ = {at("uModel"),          at("uViewProjection"),   at("uNormalMatrix"),    at("uTexture"),
               at("uTiles"),          at("uTileGrid"),         at("uColor"),           at("uTextureOffset"),
               at("uLightDirection"), at("uLightColor"),       at("uAmbientColor"),    at("uFaceAmbient"),
               at("uDiffuse"),        at("uOpaque"),           at("uEye"),             at("uFog"),
               at("uPointLightCount"), at("uPointLights"),     at("uPointLightColors"), at("uShadowCount"),
               at("uShadows"),        at("uShadowShapes")};
  skyUniforms_ = SkyUniforms::Find(program_);
}

GlRenderDevice::~GlRenderDevice() { glDeleteProgram(program_); }

ImageDecoder GlRenderDevice::imageDecoder() const { return DecodePng; }

void GlRenderDevice::Draw(const RenderFrame& frame) {
  const glm::ivec2 windowSize = window_.drawableSize();
  if (windowSize.x <= 0 || windowSize.y <= 0) {
    // Minimised: nothing to draw, but the loop keeps its pace instead of spinning.
    window_.Present(frame.targetFrameRate > 0 ? frame.targetFrameRate : 30);
    return;
  }
  const float scale = std::clamp(frame.resolutionScale, 0.1f, 1.0f);
  const glm::ivec2 sceneSize(std::max(1, static_cast<int>(std::lround(windowSize.x * scale))),
                             std::max(1, static_cast<int>(std::lround(windowSize.y * scale))));
  targets_.Begin(sceneSize, frame.msaaSamples);

  const glm::vec4 clear = frame.camera.backgroundColor;
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Faces are wound clockwise seen from the front, in a world that is y up with z forward.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  setFrameUniforms(frame);
  last_.drawCalls = 0;
  last_.triangles = 0;
  bool blending = false;
  skyDrawn_ = false;
  for (const DrawCall& call : PlanDrawCalls(frame)) {
    // The sky goes between the opaque meshes and the see-through ones, which blend over it.
    if (call.material->transparent && !skyDrawn_) drawSky(frame);
    drawCall(call, blending);
  }
  if (!skyDrawn_) drawSky(frame);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  if (overlay_) overlay_(windowSize);

  targets_.Finish(windowSize);
  meshes_.Sweep();
  textures_.Sweep();
  window_.Present(frame.targetFrameRate);
}

void GlRenderDevice::setFrameUniforms(const RenderFrame& frame) {
  glUseProgram(program_);
  const glm::mat4 viewProjection = frame.camera.projectionMatrix() * frame.camera.worldToCameraMatrix();
  glUniformMatrix4fv(uniforms_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  const DirectionalLight& light = frame.light;
  const glm::vec3 lightDirection = -SunDirection(light);
  glUniform3fv(uniforms_.lightDirection, 1, glm::value_ptr(lightDirection));
  glUniform3fv(uniforms_.lightColor, 1, glm::value_ptr(light.color));
  glUniform3fv(uniforms_.ambientColor, 1, glm::value_ptr(light.ambientColor));
  glUniform1fv(uniforms_.faceAmbient, 6, light.faceAmbient.data());
  glUniform1f(uniforms_.diffuse, light.diffuse);
  glUniform1i(uniforms_.texture, 0);
  glUniform1i(uniforms_.tiles, 1);
  boundTileGrid_ = -1;

  const glm::vec3 eye = frame.camera.position();
  glUniform3fv(uniforms_.eye, 1, glm::value_ptr(eye));
  const Fog& fog = frame.fog;
  // The shader divides by the fog's depth, so a fog without one starts just short of its end.
  glUniform3f(uniforms_.fog, std::min(fog.start, fog.end - 1e-3f), fog.end, fog.enabled ? 1.0f : 0.0f);
  skyUniforms_.Set(frame.sky, SunDirection(light));

  std::array<glm::vec4, MAX_POINT_LIGHTS> lights{};
  std::array<glm::vec3, MAX_POINT_LIGHTS> lightColors{};
  const int lightCount = std::clamp(frame.pointLightCount, 0, MAX_POINT_LIGHTS);
  for (int i = 0; i < lightCount; ++i) {
    const PointLightData& l = frame.pointLights[static_cast<std::size_t>(i)];
    lights[static_cast<std::size_t>(i)] = glm::vec4(l.position, std::max(l.range, 1e-3f));
    lightColors[static_cast<std::size_t>(i)] = l.color;
  }
  glUniform1i(uniforms_.pointLightCount, lightCount);
  glUniform4fv(uniforms_.pointLights, MAX_POINT_LIGHTS, glm::value_ptr(lights[0]));
  glUniform3fv(uniforms_.pointLightColors, MAX_POINT_LIGHTS, glm::value_ptr(lightColors[0]));

  std::array<glm::vec4, MAX_SHADOW_BLOBS> shadows{};
  std::array<glm::vec3, MAX_SHADOW_BLOBS> shapes{};
  const int shadowCount = std::clamp(frame.shadowCount, 0, MAX_SHADOW_BLOBS);
  for (int i = 0; i < shadowCount; ++i) {
    const ShadowBlobData& b = frame.shadows[static_cast<std::size_t>(i)];
    shadows[static_cast<std::size_t>(i)] = glm::vec4(b.foot, std::max(b.radius, 1e-3f));
    shapes[static_cast<std::size_t>(i)] = glm::vec3(b.opacity, std::max(b.fadeHeight, 1e-3f), b.spread);
  }
  glUniform1i(uniforms_.shadowCount, shadowCount);
  glUniform4fv(uniforms_.shadows, MAX_SHADOW_BLOBS, glm::value_ptr(shadows[0]));
  glUniform3fv(uniforms_.shadowShapes, MAX_SHADOW_BLOBS, glm::value_ptr(shapes[0]));
}

void GlRenderDevice::drawSky(const RenderFrame& frame) {
  skyDrawn_ = true;
  if (!frame.sky.enabled) return;
  sky_->Draw(frame);
  glUseProgram(program_);
  glDepthMask(GL_TRUE);
}

void GlRenderDevice::drawCall(const DrawCall& call, bool& blending) {
  const Material& material = *call.material;
  if (material.transparent != blending) {
    blending = material.transparent;
    if (blending) {
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
  }
  const GlMesh& mesh = meshes_.Get(call.item->mesh);
  const GlMesh::Range& range = mesh.subMeshes[static_cast<std::size_t>(call.subMesh)];
  if (range.count == 0) return;
  const glm::mat4& model = call.item->localToWorld;
  const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
  glUniformMatrix4fv(uniforms_.model, 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix3fv(uniforms_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  glUniform4fv(uniforms_.color, 1, glm::value_ptr(material.color));
  glUniform2fv(uniforms_.textureOffset, 1, glm::value_ptr(material.mainTextureOffset));
  glUniform1i(uniforms_.opaque, material.transparent ? 0 : 1);
  const bool tiled = material.mainTexture && material.mainTexture->tileGrid > 1 && textures_.BindTiles(material.mainTexture);
  if (!tiled) textures_.Bind(material.mainTexture);
  const int tileGrid = tiled ? material.mainTexture->tileGrid : 0;
  if (tileGrid != boundTileGrid_) {
    glUniform1i(uniforms_.tileGrid, tileGrid);
    boundTileGrid_ = tileGrid;
  }
  glBindVertexArray(mesh.vertexArray);
  glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(range.firstIndex * sizeof(std::uint32_t)));
  ++last_.drawCalls;
  last_.triangles += static_cast<std::size_t>(range.count / 3);
}

bool GlRenderDevice::Screenshot(const std::filesystem::path& file) const {
  const Image image = ReadFrame();
  if (image.pixels.empty()) {
    Log::Write("Screenshot: nothing has been drawn yet");
    return false;
  }
  return WritePng(file, image);
}

GlRenderDevice::Stats GlRenderDevice::stats() const {
  Stats stats = last_;
  stats.meshUploads = meshes_.uploads();
  stats.textureUploads = textures_.uploads();
  stats.meshesResident = meshes_.size();
  stats.meshBytes = meshes_.gpuBytes();
  return stats;
}

}  // namespace cw::sdl
