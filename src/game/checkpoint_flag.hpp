#pragma once
// A checkpoint's flag shows whether it is the one the character respawns at: it takes its own
// colour from the model and the taken colour while the world's checkpoint is this one.
#include <glm/vec4.hpp>

#include "platform/component.hpp"

namespace cw {

class MeshRenderer;

class CheckpointFlag : public Component {
 public:
  MeshRenderer* flag = nullptr;  // every material of it is recoloured
  glm::vec4 takenColor{0.25f, 0.9f, 0.35f, 1.0f};

  bool taken() const { return taken_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void show(bool taken);

  glm::vec4 idleColor_{1.0f};
  bool taken_ = false;
};

}  // namespace cw
