#pragma once
// What a render device is asked to draw in one frame.
#include <array>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/render/atmosphere.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/lighting.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

namespace cw {

struct DrawItem {
  std::shared_ptr<const Mesh> mesh;
  glm::mat4 localToWorld{1.0f};
  // Material i draws sub-mesh i; a sub-mesh without a material is not drawn.
  std::vector<std::shared_ptr<Material>> materials;
};

// The nearest point lights and character shadows, in world space; fixed arrays so a frame
// allocates nothing for them.
inline constexpr int MAX_POINT_LIGHTS = 8;
inline constexpr int MAX_SHADOW_BLOBS = 4;

struct PointLightData {
  glm::vec3 position{0.0f};
  glm::vec3 color{1.0f};  // times intensity
  float range = 1.0f;
};

struct ShadowBlobData {
  glm::vec3 foot{0.0f};
  float radius = 0.5f;
  float opacity = 0.5f;
  float fadeHeight = 8.0f;
  float spread = 0.08f;
};

struct RenderFrame {
  Camera camera;
  DirectionalLight light;
  Sky sky;
  Fog fog;
  std::array<PointLightData, MAX_POINT_LIGHTS> pointLights{};
  int pointLightCount = 0;
  std::array<ShadowBlobData, MAX_SHADOW_BLOBS> shadows{};
  int shadowCount = 0;
  std::vector<DrawItem> items;
  float resolutionScale = 1.0f;
  int msaaSamples = 0;
  int targetFrameRate = -1;  // see QualitySettings::targetFrameRate
};

// One sub-mesh of one item with its material, in the order a device must draw them.
struct DrawCall {
  const DrawItem* item = nullptr;
  int subMesh = 0;
  const Material* material = nullptr;
  float distance = 0.0f;  // camera to the item's bounds centre, in world units
};

// Draw order: every opaque sub-mesh first, in item order, with depth test and depth write;
// then every transparent one, farthest first, blended over the result with depth test but
// no depth write, so glass never hides what lies behind it. Empty or broken sub-meshes and
// sub-meshes without a material are left out.
std::vector<DrawCall> PlanDrawCalls(const RenderFrame& frame);

}  // namespace cw
