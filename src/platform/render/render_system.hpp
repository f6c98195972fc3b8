#pragma once
// The engine's renderer service. At the end of every frame it gathers each enabled
// MeshRenderer on an active object that has a MeshFilter with a mesh whose bounds may show in
// the camera's view (see frustum.hpp), takes the camera (see
// camera_component.hpp) and hands the frame to the installed RenderDevice. Headless runs get
// a NullRenderDevice; the window build installs the OpenGL one.
#include <memory>
#include <string>
#include <vector>

#include "platform/asset_store.hpp"
#include "platform/render/camera_component.hpp"
#include "platform/render/lighting.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_device.hpp"

namespace cw {

class BlobShadow;
class Engine;
class PointLight;

class RenderSystem {
 public:
  // The engine's render system; a headless one (NullRenderDevice) is installed on first use
  // when no backend installed one before.
  static RenderSystem& Of(Engine& engine);
  // Installs (or re-equips) the engine's render system with this device.
  static RenderSystem& Install(Engine& engine, std::unique_ptr<RenderDevice> device);

  explicit RenderSystem(std::unique_ptr<RenderDevice> device);

  RenderDevice& device() const { return *device_; }
  QualitySettings& quality() { return quality_; }
  const QualitySettings& quality() const { return quality_; }
  DirectionalLight light;
  Sky sky;
  Fog fog;
  // How many point lights a frame may carry (the scene sets it from the quality preset).
  int maxPointLights = 0;

  // The lights and shadows enabled on active objects, which the components keep here.
  void AddPointLight(const PointLight* light) { pointLights_.push_back(light); }
  void RemovePointLight(const PointLight* light) { std::erase(pointLights_, light); }
  void AddShadow(const BlobShadow* shadow) { shadows_.push_back(shadow); }
  void RemoveShadow(const BlobShadow* shadow) { std::erase(shadows_, shadow); }

  // Collects and draws one frame; the frame listener calls this.
  void Render(Engine& engine);
  // The camera Render draws through, or nullptr.
  static CameraComponent* FindCamera(const Engine& engine);

  // Pictures through the device's decoder: nothing, silently, headless; nothing and a log line
  // for a missing asset or bad bytes.
  std::shared_ptr<Texture> LoadTexture(const Bytes& fileBytes) const;
  std::shared_ptr<Texture> LoadTexture(const AssetStore& assets, const std::string& assetPath) const;

 private:
  std::unique_ptr<RenderDevice> device_;
  QualitySettings quality_;
  RenderFrame frame_;  // kept between frames so its lists keep their capacity
  std::vector<const PointLight*> pointLights_;
  std::vector<const BlobShadow*> shadows_;
};

}  // namespace cw
