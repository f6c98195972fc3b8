#pragma once
// Switches chunk colliders on a few at a time. Building a chunk's collision shape costs more
// than building its mesh, and doing every chunk in view at once made the first physics step of
// a level the slowest frame of all. The chunks around the character get theirs before any
// physics step runs, so it never stands on, walks into or looks through a missing one; the
// rest follow, nearest first, over the next frames.
#include <vector>

#include <glm/vec3.hpp>

namespace cw {

class Chunk;

class ColliderSchedule {
 public:
  // Horizontal reach, in units, that must have its colliders before a physics step: the
  // character's capsule, far more than a step's movement, and the third-person camera's ray.
  static constexpr float kReach = 6.0f;
  // Colliders switched on per frame beyond those: under a millisecond of shape building.
  static constexpr int kPerFrame = 4;

  // Switches the chunk's collider off until its turn.
  void Add(Chunk& chunk);
  // The chunks are about to be destroyed.
  void Clear() { waiting_.clear(); }
  bool empty() const { return waiting_.empty(); }

  // Every waiting chunk whose column lies within kReach of the position gets its collider now.
  void EnsureAround(glm::vec3 position);
  // Up to count more, nearest first; none in the frame that built chunks, which has their
  // meshes to make.
  void Advance(glm::vec3 position, int count = kPerFrame);

 private:
  std::vector<Chunk*> waiting_;
  bool builtThisFrame_ = false;
};

}  // namespace cw
