/*
 * Holds chunk colliders back in a waiting list of raw pointers and enables them by distance. Add
 * disables a collider and queues its chunk; EnsureAround and Advance enable colliders and drop
 * their chunks from the list. Clear must run before queued chunks are destroyed, or the list would
 * keep dangling pointers.
 */
#include "world/collider_schedule.hpp"

#include <algorithm>
#include <cmath>

#include "platform/physics/mesh_collider.hpp"
#include "world/chunk.hpp"

namespace cw {
namespace {

// From the position to the nearest point of the chunk's column, across the ground.
float distance(const Chunk& chunk, glm::vec3 position) {
  const glm::vec3 corner = chunk.position();
  constexpr float W = static_cast<float>(VoxelData::ChunkWidth);
  // Zero between the column's two edges: with corner 10 and width 10, position 4 gives 6, 15 gives
  // 0 and 23 gives 3.
  const float dx = std::max({corner.x - position.x, 0.0f, position.x - (corner.x + W)});
  const float dz = std::max({corner.z - position.z, 0.0f, position.z - (corner.z + W)});
  return std::sqrt(dx * dx + dz * dz);
}

void switchOn(Chunk& chunk) {
  if (chunk.meshCollider) chunk.meshCollider->SetEnabled(true);
}

}  // namespace

void ColliderSchedule::Add(Chunk& chunk) {
  if (!chunk.meshCollider) return;
  chunk.meshCollider->SetEnabled(false);
  waiting_.push_back(&chunk);
  builtThisFrame_ = true;
}

void ColliderSchedule::EnsureAround(glm::vec3 position) {
  std::erase_if(waiting_, [&](Chunk* chunk) {
    if (distance(*chunk, position) > kReach) return false;
    switchOn(*chunk);
    return true;
  });
}

void ColliderSchedule::Advance(glm::vec3 position, int count) {
  // The flag holds back one call: the first Advance after an Add only clears it.
  if (builtThisFrame_) {
    builtThisFrame_ = false;
    return;
  }
  if (waiting_.empty() || count <= 0) return;
  const auto n = static_cast<std::ptrdiff_t>(std::min<std::size_t>(static_cast<std::size_t>(count), waiting_.size()));
  // Stable, so chunks at one distance keep the order they were built in.
  std::stable_sort(waiting_.begin(), waiting_.end(),
                   [&](const Chunk* a, const Chunk* b) { return distance(*a, position) < distance(*b, position); });
  std::for_each(waiting_.begin(), waiting_.begin() + n, [](Chunk* chunk) { switchOn(*chunk); });
  waiting_.erase(waiting_.begin(), waiting_.begin() + n);
}

}  // namespace cw
