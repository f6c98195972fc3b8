#include "game/checkpoint_flag.hpp"

#include "platform/render/mesh_renderer.hpp"
#include "platform/transform.hpp"
#include "world/world.hpp"

namespace cw {
namespace {
// Where the character stands after a respawn at a checkpoint, as it records it.
constexpr glm::vec3 kRespawnAbove{0.0f, 2.0f, 0.0f};
}  // namespace

void CheckpointFlag::Start() {
  if (flag && !flag->materials.empty() && flag->materials[0]) idleColor_ = flag->materials[0]->color;
  Update();
}

// Polled rather than told: a level start keeps the world's checkpoint, and a later checkpoint
// takes the mark from this one, without any message to the flag.
void CheckpointFlag::Update() {
  const World* world = World::Instance(engine());
  const bool now = world && world->checkPointSpawn == transform().position() + kRespawnAbove;
  if (now != taken_) show(now);
}

void CheckpointFlag::show(bool taken) {
  taken_ = taken;
  if (!flag) return;
  for (auto& material : flag->materials) {
    if (material) material->color = taken ? takenColor : idleColor_;
  }
}

}  // namespace cw
