#pragma once
// Holds the mesh a MeshRenderer on the same object draws.
#include <memory>

#include "platform/component.hpp"
#include "platform/render/mesh.hpp"

namespace cw {

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
};

}  // namespace cw
