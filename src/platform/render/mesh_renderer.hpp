#pragma once
// Draws its object's MeshFilter mesh with one material per sub-mesh; disabling it hides the mesh.
#include <memory>
#include <vector>

#include "platform/component.hpp"
#include "platform/render/material.hpp"

namespace cw {

class MeshRenderer : public Component {
 public:
  std::vector<std::shared_ptr<Material>> materials;
};

}  // namespace cw
