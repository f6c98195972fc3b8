#include "platform/render/null_render_device.hpp"

namespace cw {

void NullRenderDevice::Draw(const RenderFrame& frame) {
  ++framesDrawn;
  lastCamera = frame.camera;
  lastCalls.clear();
  for (const DrawCall& call : PlanDrawCalls(frame)) {
    const DrawItem& item = *call.item;
    lastCalls.push_back({item.mesh, call.subMesh, item.materials[static_cast<std::size_t>(call.subMesh)],
                         item.localToWorld});
    trianglesTotal += item.mesh->GetTriangles(call.subMesh).size() / 3;
  }
  drawCallsTotal += lastCalls.size();
}

}  // namespace cw
