#pragma once
// The headless device: draws nothing and remembers what it was asked to draw.
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/render/render_device.hpp"

namespace cw {

class NullRenderDevice : public RenderDevice {
 public:
  struct Call {
    std::shared_ptr<const Mesh> mesh;
    int subMesh = 0;
    std::shared_ptr<Material> material;
    glm::mat4 localToWorld{1.0f};
  };

  void Draw(const RenderFrame& frame) override;
  glm::ivec2 screenSize() const override { return size; }

  glm::ivec2 size{1280, 720};
  int framesDrawn = 0;
  std::size_t drawCallsTotal = 0;
  std::size_t trianglesTotal = 0;
  // The last frame's draw calls in draw order, and its camera.
  std::vector<Call> lastCalls;
  Camera lastCamera;
  // The last frame's look: everything but its items.
  DirectionalLight lastLight;
  Sky lastSky;
  Fog lastFog;
  std::array<PointLightData, MAX_POINT_LIGHTS> lastPointLights{};
  int lastPointLightCount = 0;
  std::array<ShadowBlobData, MAX_SHADOW_BLOBS> lastShadows{};
  int lastShadowCount = 0;
};

}  // namespace cw
