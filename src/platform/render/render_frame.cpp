/*
 * Turns a frame's items into one ordered list of draw calls by filling two lists and joining them.
 * The calls point into the frame's items and materials, so the frame must outlive them with its
 * item list unchanged.
 */
#include "platform/render/render_frame.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

namespace cw {

std::vector<DrawCall> PlanDrawCalls(const RenderFrame& frame) {
  std::vector<DrawCall> opaque;
  std::vector<DrawCall> transparent;
  const glm::vec3 eye = frame.camera.position();
  for (const auto& item : frame.items) {
    if (!item.mesh) continue;
    const Mesh& mesh = *item.mesh;
    const int count = std::min(mesh.subMeshCount(), static_cast<int>(item.materials.size()));
    // Negative means not measured yet: the first drawable sub-mesh computes the distance and the
    // item's others reuse it.
    float distance = -1.0f;
    for (int s = 0; s < count; ++s) {
      const Material* material = item.materials[static_cast<std::size_t>(s)].get();
      if (!material || mesh.GetTriangles(s).empty() || !mesh.IsSubMeshDrawable(s)) continue;
      if (distance < 0.0f) distance = glm::distance(eye, glm::vec3(item.localToWorld * glm::vec4(mesh.boundsCenter(), 1.0f)));
      (material->transparent ? transparent : opaque).push_back({&item, s, material, distance});
    }
  }
  // Stable, because sub-meshes of one item share a distance and must keep their order.
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const DrawCall& a, const DrawCall& b) { return a.distance > b.distance; });
  opaque.insert(opaque.end(), transparent.begin(), transparent.end());
  return opaque;
}

}  // namespace cw
