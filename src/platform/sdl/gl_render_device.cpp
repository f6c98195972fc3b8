/*
 * Draws a planned frame with OpenGL: Draw opens the scene target, clears it, gives every shader
 * variant the frame's uniforms and runs the draw calls, with the sky slotted in before the first
 * transparent one. The overlay follows, then the target is copied to the window, stale GPU copies
 * are swept and the window presents. To avoid needless GL calls, inUse_ mirrors the bound scene
 * program and a local flag mirrors the blend state, so code that changes either behind their back
 * must restore it.
 */
#include "platform/sdl/gl_render_device.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/log.hpp"
#include "platform/render/frame_lights.hpp"
#include "platform/sdl/png_codec.hpp"

namespace cw::sdl {

std::unique_ptr<GlRenderDevice> GlRenderDevice::Create(SdlWindow& window) {
  Programs programs;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    // The slot's bits must agree with the number programFor computes, or items would be drawn with
    // the wrong variant.
    programs[i] = GlSceneProgram::Create({(i & 2) != 0, (i & 1) != 0});
    if (!programs[i]) return nullptr;
  }
  auto sky = GlSkyPass::Create();
  if (!sky) return nullptr;
  return std::unique_ptr<GlRenderDevice>(new GlRenderDevice(window, std::move(programs), std::move(sky)));
}

GlRenderDevice::GlRenderDevice(SdlWindow& window, Programs programs, std::unique_ptr<GlSkyPass> sky)
    : window_(window), programs_(std::move(programs)), sky_(std::move(sky)) {}

GlRenderDevice::~GlRenderDevice() = default;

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
    // The targets and last_ are untouched, so ReadFrame and stats still describe the frame drawn
    // before.
    return;
  }
  const float scale = std::clamp(frame.resolutionScale, 0.1f, 1.0f);
  // A 1280x720 window at scale 0.5 gives a 640x360 scene. The lower bound of 1 matters for tiny
  // windows, where rounding could give a side of 0.
  const glm::ivec2 sceneSize(std::max(1, static_cast<int>(std::lround(windowSize.x * scale))),
                             std::max(1, static_cast<int>(std::lround(windowSize.y * scale))));
  targets_.Begin(sceneSize, frame.msaaSamples);

  const glm::vec4 clear = frame.camera.backgroundColor;
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  // glClear obeys the depth mask, so depth writes must be on before the depth buffer is cleared.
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
    drawCall(call, frame, blending);
  }
  // Reached with the sky still due when the frame has no transparent draw call.
  if (!skyDrawn_) drawSky(frame);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Runs while the scene target is still bound, before Finish copies it to the window.
  if (overlay_) overlay_(windowSize);

  targets_.Finish(windowSize);
  meshes_.Sweep();
  textures_.Sweep();
  window_.Present(frame.targetFrameRate);
}

void GlRenderDevice::setFrameUniforms(const RenderFrame& frame) {
  // Every variant may draw this frame; the plain one stays in use.
  for (auto it = programs_.rbegin(); it != programs_.rend(); ++it) (*it)->BeginFrame(frame);
  // The loop runs backwards so that slot 0 comes last and its program is the one left bound.
  inUse_ = 0;
}

std::size_t GlRenderDevice::programFor(const DrawItem& item, const RenderFrame& frame) const {
  const bool lit = TouchedByPointLight(item, frame);
  const bool shadowed = TouchedByShadow(item, frame);
  // An item reached by a point light but no shadow gives 2 + 0, slot 2; one reached by both gives
  // slot 3.
  return (lit ? 2u : 0u) + (shadowed ? 1u : 0u);
}

void GlRenderDevice::drawSky(const RenderFrame& frame) {
  // Set even when the sky is disabled, so later transparent calls do not ask again.
  skyDrawn_ = true;
  if (!frame.sky.enabled) return;
  sky_->Draw(frame);
  // drawCall binds a program only when the slot changes, so the one inUse_ names has to be bound
  // again after the sky pass.
  programs_[inUse_]->Use();
  glDepthMask(GL_TRUE);
}

void GlRenderDevice::drawCall(const DrawCall& call, const RenderFrame& frame, bool& blending) {
  const Material& material = *call.material;
  if (material.transparent != blending) {
    blending = material.transparent;
    if (blending) {
      glEnable(GL_BLEND);
      // Transparent surfaces are still tested against the depth buffer but leave it unchanged, so
      // they do not hide what is drawn after them.
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
  }
  const GlMesh& mesh = meshes_.Get(call.item->mesh);
  const GlMesh::Range& range = mesh.subMeshes[static_cast<std::size_t>(call.subMesh)];
  if (range.count == 0) return;
  // Without a tile array the whole picture is bound instead, and the grid of 0 given to SetDraw
  // makes the shader sample that picture.
  const bool tiled = material.mainTexture && material.mainTexture->tileGrid > 1 && textures_.BindTiles(material.mainTexture);
  if (!tiled) textures_.Bind(material.mainTexture);
  const std::size_t program = programFor(*call.item, frame);
  if (program != inUse_) {
    programs_[program]->Use();
    inUse_ = program;
  }
  programs_[program]->SetDraw(call.item->localToWorld, material, tiled ? material.mainTexture->tileGrid : 0);
  glBindVertexArray(mesh.vertexArray);
  // With an index buffer bound, the last argument is a byte offset: first index 6 becomes 24.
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
  // Only the draw call and triangle counts come from last_; the other figures are read from the
  // caches at the time of asking.
  Stats stats = last_;
  stats.meshUploads = meshes_.uploads();
  stats.textureUploads = textures_.uploads();
  stats.meshesResident = meshes_.size();
  stats.meshBytes = meshes_.gpuBytes();
  return stats;
}

}  // namespace cw::sdl
