/*
 * Records each frame's look and planned draw calls for later inspection; the last* fields are
 * replaced on every Draw, while the counters keep adding up.
 */
#include "platform/render/null_render_device.hpp"

namespace cw {

void NullRenderDevice::Draw(const RenderFrame& frame) {
  ++framesDrawn;
  lastCamera = frame.camera;
  lastLight = frame.light;
  lastSky = frame.sky;
  lastFog = frame.fog;
  lastPointLights = frame.pointLights;
  lastPointLightCount = frame.pointLightCount;
  lastShadows = frame.shadows;
  lastShadowCount = frame.shadowCount;
  lastCalls.clear();
  for (const DrawCall& call : PlanDrawCalls(frame)) {
    const DrawItem& item = *call.item;
    // The shared pointers keep mesh and material alive beyond the frame, but later changes to
    // those objects show through here.
    lastCalls.push_back({item.mesh, call.subMesh, item.materials[static_cast<std::size_t>(call.subMesh)],
                         item.localToWorld});
    trianglesTotal += item.mesh->GetTriangles(call.subMesh).size() / 3;
  }
  drawCallsTotal += lastCalls.size();
}

}  // namespace cw
