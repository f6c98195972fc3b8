/*
 * Flies an arrow and derives its push direction from the distance covered since Start, which also
 * looks up the player and arms it for a hit.
 */
#include "game/fly_arrow.hpp"

#include "game/arrow_target.hpp"
#include "world/object_names.hpp"
#include "platform/engine.hpp"

namespace cw {

void FlyArrow::Start() {
  if (GameObject* found = engine().Find(ObjectNames::Player)) {
    player = found->GetComponent<ArrowTarget>();
    if (player) player->ArmArrowHit();
  }
  startPos = transform().position();
}

void FlyArrow::Update() {
  Transform& t = transform();
  // At the default speed a 0.02 second frame moves the arrow 0.2 units.
  t.SetPosition(t.position() - t.right() * (speed * engine().time().deltaTime()));

  // The push goes along one world axis; sideways travel on z wins over travel on x.
  const glm::vec3 moved = t.position() - startPos;
  // Later tests overwrite earlier ones: an offset of (3, 0, -0.1) ends as (0, 0, -1).
  if (moved.x < 0.0f) direction = glm::vec3(-1.0f, 0.0f, 0.0f);
  if (moved.x > 0.0f) direction = glm::vec3(1.0f, 0.0f, 0.0f);
  if (moved.z < 0.0f) direction = glm::vec3(0.0f, 0.0f, -1.0f);
  if (moved.z > 0.0f) direction = glm::vec3(0.0f, 0.0f, 1.0f);

  // The flag schedules the removal once instead of on every frame.
  if (!removalScheduled_) {
    removalScheduled_ = true;
    engine().Destroy(gameObject(), kLifetime);
  }
}

}  // namespace cw
