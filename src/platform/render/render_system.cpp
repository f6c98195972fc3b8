/*
 * Builds one RenderFrame per engine frame and passes it to the device. Install registers the frame
 * listener that calls Render, which sizes the cameras, picks one, keeps the renderers its frustum
 * may show, and then adds lights, shadows and quality settings. The frame object is reused, so
 * whatever Render does not clear or overwrite would carry over from the frame before.
 */
#include "platform/render/render_system.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render/frame_lights.hpp"
#include "platform/render/frustum.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/null_render_device.hpp"

namespace cw {

RenderSystem& RenderSystem::Of(Engine& engine) {
  if (RenderSystem* existing = engine.service<RenderSystem>()) return *existing;
  return Install(engine, std::make_unique<NullRenderDevice>());
}

RenderSystem& RenderSystem::Install(Engine& engine, std::unique_ptr<RenderDevice> device) {
  // Only the device is swapped: lights, quality settings and registered shadows stay. Returning
  // here also avoids a second listener, which would draw every frame twice.
  if (RenderSystem* existing = engine.service<RenderSystem>()) {
    existing->device_ = std::move(device);
    return *existing;
  }
  RenderSystem* system = engine.SetService<RenderSystem>(std::make_unique<RenderSystem>(std::move(device)));
  // Looked up each frame rather than captured, so the listener never outlives the service.
  engine.AddFrameListener([](Engine& e) {
    if (RenderSystem* renderer = e.service<RenderSystem>()) renderer->Render(e);
  });
  return *system;
}

RenderSystem::RenderSystem(std::unique_ptr<RenderDevice> device) : device_(std::move(device)) {}

CameraComponent* RenderSystem::FindCamera(const Engine& engine) {
  const std::vector<CameraComponent*> cameras = engine.registry<CameraComponent>();
  for (CameraComponent* camera : cameras) {
    // The name wins over order; without a match the first camera in the registry is taken.
    if (camera->gameObject()->name() == "Main Camera") return camera;
  }
  return cameras.empty() ? nullptr : cameras.front();
}

void RenderSystem::Render(Engine& engine) {
  const glm::ivec2 screen = device_->screenSize();
  // Done before the camera is placed, so that the view copied into the frame is built with the
  // current screen size.
  for (CameraComponent* camera : engine.registry().attached<CameraComponent>()) {
    camera->camera.pixelWidth = screen.x;
    camera->camera.pixelHeight = screen.y;
  }
  // Until this point the items share ownership of last frame's meshes and materials, which keeps
  // those alive between frames.
  frame_.items.clear();
  // Without a camera the frame is still drawn, empty, so the window shows the clear colour.
  if (CameraComponent* camera = FindCamera(engine)) {
    frame_.camera = camera->placed();
    const Frustum view(frame_.camera);
    for (MeshRenderer* renderer : engine.registry<MeshRenderer>()) {
      const MeshFilter* filter = renderer->gameObject()->GetComponent<MeshFilter>();
      if (!filter || !filter->mesh) continue;
      const glm::mat4 localToWorld = renderer->transform().localToWorldMatrix();
      // The bounds are in mesh space, so the matrix goes along with them. A mesh that cannot show
      // never becomes an item, and its materials are not copied.
      if (!view.MayShow(filter->mesh->boundsMin(), filter->mesh->boundsMax(), localToWorld)) continue;
      frame_.items.push_back({filter->mesh, localToWorld, renderer->materials});
    }
  } else {
    frame_.camera = Camera{};
    frame_.camera.pixelWidth = screen.x;
    frame_.camera.pixelHeight = screen.y;
  }
  frame_.light = light;
  frame_.sky = sky;
  frame_.fog = fog;
  // With fog on, the fog's end is handed over as the distance limit, otherwise the far plane. This
  // reads frame_.camera, so it has to come after both camera branches.
  GatherPointLights(pointLights_, maxPointLights, fog.enabled ? fog.end : frame_.camera.farClipPlane, frame_);
  GatherShadows(shadows_, frame_);
  frame_.resolutionScale = quality_.resolutionScale();
  frame_.msaaSamples = quality_.msaaSamples();
  frame_.targetFrameRate = quality_.targetFrameRate;
  device_->Draw(frame_);
}

std::shared_ptr<Texture> RenderSystem::LoadTexture(const Bytes& fileBytes) const {
  const ImageDecoder decoder = device_->imageDecoder();
  // Going without pictures is what a headless run does, not a fault worth a log line.
  if (!decoder) return nullptr;
  return Texture::FromFileBytes(fileBytes, decoder);
}

std::shared_ptr<Texture> RenderSystem::LoadTexture(const AssetStore& assets, const std::string& assetPath) const {
  // Asked before the read, so a headless run neither loads the file nor logs a missing one.
  if (!device_->imageDecoder()) return nullptr;
  const auto bytes = assets.Read(assetPath);
  if (!bytes) {
    Log::Write("Texture: no asset " + assetPath);
    return nullptr;
  }
  return LoadTexture(*bytes);
}

}  // namespace cw
