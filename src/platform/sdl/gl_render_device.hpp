#pragma once
// The OpenGL 3.3 core render device of the window build. See render_frame.hpp for the draw
// order and lighting.hpp for the shading.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/render/render_device.hpp"
#include "platform/sdl/gl_mesh_cache.hpp"
#include "platform/sdl/gl_render_targets.hpp"
#include "platform/sdl/gl_scene_program.hpp"
#include "platform/sdl/gl_sky_pass.hpp"
#include "platform/sdl/gl_texture_cache.hpp"
#include "platform/sdl/sdl_window.hpp"

namespace cw::sdl {

class GlRenderDevice : public RenderDevice {
 public:
  struct Stats {
    int drawCalls = 0;          // last frame
    std::size_t triangles = 0;  // last frame
    std::uint64_t meshUploads = 0;
    std::uint64_t textureUploads = 0;
    std::size_t meshesResident = 0;
    std::size_t meshBytes = 0;
  };

  // Nothing, and a log line, when the shader does not build on this context.
  static std::unique_ptr<GlRenderDevice> Create(SdlWindow& window);
  ~GlRenderDevice() override;

  // Draws the frame, shows it in the window and paces to frame.targetFrameRate.
  void Draw(const RenderFrame& frame) override;
  glm::ivec2 screenSize() const override { return window_.drawableSize(); }
  ImageDecoder imageDecoder() const override;
  std::string rendererName() const override;

  // The last drawn frame, top row first, at the resolution the scene was drawn at.
  Image ReadFrame() const { return targets_.ReadFinished(); }
  bool Screenshot(const std::filesystem::path& file) const;
  Stats stats() const;

  // Drawn over each frame's scene before it is shown, so ReadFrame and Screenshot include it:
  // the interface. It gets the window's drawable size; the viewport covers the whole frame.
  using Overlay = std::function<void(glm::ivec2 windowSize)>;
  void SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }

 private:
  // By features: 1 shadows, 2 point lights.
  using Programs = std::array<std::unique_ptr<GlSceneProgram>, 4>;
  GlRenderDevice(SdlWindow& window, Programs programs, std::unique_ptr<GlSkyPass> sky);
  void setFrameUniforms(const RenderFrame& frame);
  std::size_t programFor(const DrawItem& item, const RenderFrame& frame) const;
  void drawCall(const DrawCall& call, const RenderFrame& frame, bool& blending);
  void drawSky(const RenderFrame& frame);

  SdlWindow& window_;
  Programs programs_;
  std::size_t inUse_ = 0;
  GlMeshCache meshes_;
  GlTextureCache textures_;
  GlRenderTargets targets_;
  std::unique_ptr<GlSkyPass> sky_;
  bool skyDrawn_ = false;
  Stats last_;
  Overlay overlay_;
};

}  // namespace cw::sdl
