#include "platform/sdl/gl_render_device.hpp"

#include <algorithm>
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
  return std::unique_ptr<GlRenderDevice>(new GlRenderDevice(window, program));
}

GlRenderDevice::GlRenderDevice(SdlWindow& window, GLuint program) : window_(window), program_(program) {
  const auto at = [&](const char* name) { return glGetUniformLocation(program_, name); };
  uniforms_ = {at("uModel"),          at("uViewProjection"), at("uNormalMatrix"), at("uTexture"),
               at("uColor"),          at("uTextureOffset"),  at("uLightDirection"), at("uLightColor"),
               at("uAmbient"),        at("uOpaque")};
}

GlRenderDevice::~GlRenderDevice() { glDeleteProgram(program_); }

ImageDecoder GlRenderDevice::imageDecoder() const { return DecodePng; }

std::string GlRenderDevice::rendererName() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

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

  glUseProgram(program_);
  const glm::mat4 viewProjection = frame.camera.projectionMatrix() * frame.camera.worldToCameraMatrix();
  glUniformMatrix4fv(uniforms_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  const glm::vec3 lightDirection = glm::normalize(frame.light.direction);
  glUniform3fv(uniforms_.lightDirection, 1, glm::value_ptr(lightDirection));
  glUniform3fv(uniforms_.lightColor, 1, glm::value_ptr(frame.light.color));
  glUniform1f(uniforms_.ambient, frame.light.ambient);
  glUniform1i(uniforms_.texture, 0);

  last_.drawCalls = 0;
  last_.triangles = 0;
  bool blending = false;
  for (const DrawCall& call : PlanDrawCalls(frame)) drawCall(call, blending);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  if (overlay_) overlay_(windowSize);

  targets_.Finish(windowSize);
  meshes_.Sweep();
  textures_.Sweep();
  window_.Present(frame.targetFrameRate);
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
  textures_.Bind(material.mainTexture);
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
