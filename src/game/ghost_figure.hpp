#pragma once
// The see-through figure that runs a level's best run again: the player's skin, faded and
// tinted (assets/tuning/ghost.json), posed frame by frame by the level run. It steps aside
// while it is right at the camera, so a first-person view never looks out through it.
#include <string>

#include <glm/vec3.hpp>

#include "platform/component.hpp"

namespace cw {

class Animator;
class AssetStore;
struct GhostFrame;

struct GhostLook {
  float alpha = 0.4f;
  glm::vec3 tint{0.75f, 0.9f, 1.0f};
  float hideNearCamera = 1.2f;
};

// The look from assets/tuning/ghost.json; the defaults above for what it lacks.
GhostLook LoadGhostLook(const AssetStore& assets);

class GhostFigure : public Component {
 public:
  GhostLook look;

  // Builds the figure wearing the skin with its body at the offset of the player's own; false
  // (and nothing shown, ever) when the figure data cannot be read.
  bool Dress(int skin, glm::vec3 bodyOffset);
  bool dressed() const { return body_ != nullptr; }
  // Poses the figure; `camera` is where the player looks from.
  void Show(const GhostFrame& frame, const std::string& state, glm::vec3 camera);
  void Hide();

 private:
  GameObject* body_ = nullptr;
  Animator* animator_ = nullptr;
  std::string state_;
};

}  // namespace cw
