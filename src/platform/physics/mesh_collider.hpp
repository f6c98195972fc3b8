#pragma once
// A collider made of a mesh's triangles, all sub-meshes together (chunk meshes carry three).
// The collider keeps its own copy of the vertices and indices; it rebuilds that copy when the
// mesh's version() changes (a chunk edit refills its Mesh in place) or when sharedMesh is
// assigned another mesh. A mesh without triangles collides with nothing. Meant for static
// scenery: on a dynamic Rigidbody it behaves as a static shape would.
#include <memory>

#include "platform/physics/collider.hpp"
#include "platform/render/mesh.hpp"

namespace cw {

class MeshCollider : public Collider {
 public:
  std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace cw
