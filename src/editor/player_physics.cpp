// The editor character's own physics: the step's displacement, the side probes that block it
// per axis, and the ground and ceiling checks (voxels in editing mode, colliders outside it).
#include <array>

#include "editor/player.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "world/object_names.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

bool taggedWorld(const RaycastHit& hit) { return hit.collider && hit.collider->gameObject()->tag() == Tags::World; }

// Null when nothing was hit or the collider's object is a root. checkDownSpeed needs it because
// the trampoline tag is looked for on the parent.
const GameObject* parentOf(const RaycastHit& hit) { return hit.collider ? hit.collider->gameObject()->parent() : nullptr; }

}  // namespace

// Without a world nothing is solid, so the probes report a free way.
bool Player::solidAt(float x, float y, float z) const { return world && world->CheckForVoxel(glm::vec3(x, y, z)); }

bool Player::fatalAt(float x, float y, float z) const { return world && world->CheckIfVoxelFatal(glm::vec3(x, y, z)); }

// Casts one ray at y + 1 and, only if that hits nothing, a second at the feet. When the upper ray
// hits, its tag alone decides.
bool Player::physicsSide(glm::vec3 direction) const {
  const glm::vec3 p = transform().position();
  PhysicsWorld& physics = PhysicsWorld::Of(const_cast<Engine&>(engine()));
  RaycastHit hit;
  // The ray starts at the body's centre, so with playerWidth 0.3 it reaches 0.4, which is 0.1 past
  // the side.
  const float length = playerWidth + 0.1f;
  if (physics.Raycast(p + glm::vec3(0.0f, 1.0f, 0.0f), direction, length, hit)) return taggedWorld(hit);
  return physics.Raycast(p, direction, length, hit) && taggedWorld(hit);
}

// Probes along world +z, not where the character faces. Two heights one unit apart cover the
// blocks beside feet and upper body. At z = 4.8 with playerWidth 0.3 the sample lies at 5.1, in
// cell 5.
bool Player::front() const {
  const glm::vec3 p = transform().position();
  if (!modeCreative) return physicsSide({0.0f, 0.0f, 1.0f});
  return solidAt(p.x, p.y, p.z + playerWidth) || solidAt(p.x, p.y + 1.0f, p.z + playerWidth);
}

bool Player::back() const {
  const glm::vec3 p = transform().position();
  if (!modeCreative) return physicsSide({0.0f, 0.0f, -1.0f});
  return solidAt(p.x, p.y, p.z - playerWidth) || solidAt(p.x, p.y + 1.0f, p.z - playerWidth);
}

bool Player::right() const {
  const glm::vec3 p = transform().position();
  if (!modeCreative) return physicsSide({1.0f, 0.0f, 0.0f});
  return solidAt(p.x + playerWidth, p.y, p.z) || solidAt(p.x + playerWidth, p.y + 1.0f, p.z);
}

bool Player::left() const {
  const glm::vec3 p = transform().position();
  if (!modeCreative) return physicsSide({-1.0f, 0.0f, 0.0f});
  return solidAt(p.x - playerWidth, p.y, p.z) || solidAt(p.x - playerWidth, p.y + 1.0f, p.z);
}

// The four side hazard probes sample the same points as the voxel wall probes, but read voxels in
// both modes.
bool Player::frontDeath() const {
  const glm::vec3 p = transform().position();
  return fatalAt(p.x, p.y, p.z + playerWidth) || fatalAt(p.x, p.y + 1.0f, p.z + playerWidth);
}

bool Player::backDeath() const {
  const glm::vec3 p = transform().position();
  return fatalAt(p.x, p.y, p.z - playerWidth) || fatalAt(p.x, p.y + 1.0f, p.z - playerWidth);
}

bool Player::rightDeath() const {
  const glm::vec3 p = transform().position();
  return fatalAt(p.x + playerWidth, p.y, p.z) || fatalAt(p.x + playerWidth, p.y + 1.0f, p.z);
}

bool Player::leftDeath() const {
  const glm::vec3 p = transform().position();
  return fatalAt(p.x - playerWidth, p.y, p.z) || fatalAt(p.x - playerWidth, p.y + 1.0f, p.z);
}

// Samples the four corners of the footprint 0.2 below the feet, so a fatal block that is stood on
// counts: at y = 5 the samples lie at 4.8, in cell 4.
bool Player::BottomHazardCheck() const {
  const glm::vec3 p = transform().position();
  const float w = playerWidth;
  return fatalAt(p.x - w, p.y - 0.2f, p.z - w) || fatalAt(p.x + w, p.y - 0.2f, p.z - w) ||
         fatalAt(p.x + w, p.y - 0.2f, p.z + w) || fatalAt(p.x - w, p.y - 0.2f, p.z + w);
}

// upSpeed is the distance to be moved in this step, so the corners are tested at the height the
// head is about to reach.
bool Player::TopHazardCheck(float upSpeed) const {
  const glm::vec3 p = transform().position();
  const float w = playerWidth;
  const float y = p.y + 2.0f + upSpeed;
  return fatalAt(p.x - w, y, p.z - w) || fatalAt(p.x + w, y, p.z - w) || fatalAt(p.x + w, y, p.z + w) ||
         fatalAt(p.x - w, y, p.z + w);
}

// Builds the displacement for one step, already multiplied by dt, then clears each axis that is
// blocked. The check methods therefore receive distances, not speeds.
void Player::CalculateVelocity(float dt) {
  // Gravity is negative here and also serves as the falling limit. With -10 and dt 0.02 each step
  // takes off 0.2 until the momentum is no longer above -10.
  if (!fly && verticalMomentum > gravity) verticalMomentum += dt * gravity;
  // The push fades by a fixed rate and snaps to zero below 0.5, so it ends cleanly instead of
  // turning negative and pulling backwards.
  if (push > pushOffset) {
    push += dt * pushOffset;
    if (push < 0.5f) push = 0.0f;
  }
  const float speed = isSprinting ? sprintSpeed : walkSpeed;
  glm::vec3 move = transform().forward() * vertical + transform().right() * horizontal;
  if (fly) move += transform().up() * up;
  velocity = move * dt * speed;
  // Falling and pushing are added after the walking speed is applied, so sprinting does not change
  // them.
  if (!fly) velocity += glm::vec3(0.0f, 1.0f, 0.0f) * verticalMomentum * dt;
  velocity += pushDirection * push * dt;

  // World axes, whichever way the character faces: sliding along a wall keeps the other axis.
  if ((velocity.z > 0.0f && front()) || (velocity.z < 0.0f && back())) velocity.z = 0.0f;
  if ((velocity.x > 0.0f && right()) || (velocity.x < 0.0f && left())) velocity.x = 0.0f;
  if (velocity.y < 0.0f) {
    // This call and the upward one also update isGrounded, so with no vertical movement the flag
    // keeps its last value.
    velocity.y = checkDownSpeed(velocity.y);
  } else if (velocity.y > 0.0f) {
    velocity.y = checkUpSpeed(velocity.y);
  }
}

// Returns the distance unchanged, or 0 when something carries the character. In editing mode any
// solid voxel under the four corners at the next height is ground.
float Player::checkDownSpeed(float downSpeed) {
  const glm::vec3 p = transform().position();
  const float w = playerWidth;
  if (modeCreative) {
    const float y = p.y + downSpeed;
    if (solidAt(p.x - w, y, p.z - w) || solidAt(p.x + w, y, p.z - w) || solidAt(p.x + w, y, p.z + w) ||
        solidAt(p.x - w, y, p.z + w)) {
      isGrounded = true;
      return 0.0f;
    }
    isGrounded = false;
    return downSpeed;
  }
  RaycastHit hit;
  // With capsuleHeight 2 and checkDistanse 0.1 this is 0.1 + 0.45 = 0.55. The sphere is slightly
  // narrower than the body, so a wall at its side is not taken for ground.
  const float distance = checkDistanse + (capsuleHeight * 0.5f - 0.55f);
  if (!PhysicsWorld::Of(engine()).SphereCast(p + glm::vec3(0.0f, 0.4f, 0.0f), w - 0.01f, glm::vec3(0.0f, -1.0f, 0.0f),
                                            distance, hit)) {
    isGrounded = false;
    return downSpeed;
  }
  const GameObject* parent = parentOf(hit);
  if (taggedWorld(hit)) {
    Log::Write("ground Check");
    isGrounded = true;
    // Ordinary ground ends a trampoline bounce: the force returns to its default and the next
    // trampoline may double it again.
    checkJumpChange = true;
    jumpForce = jumpForceDef;
    return 0.0f;
  }
  if (parent && parent->tag() == Tags::Trampoline) {
    Log::Write("ground Check");
    isGrounded = true;
    // Contact can last several steps, so the flag lets only the first one request the jump and
    // double the force, for example from 5 to 10. Later steps would otherwise keep doubling it.
    if (checkJumpChange) {
      jumpRequest = true;
      checkJumpChange = false;
      jumpForce *= 2.0f;
    }
    return 0.0f;
  }
  // Any other collider does not carry the character, but it does reset the jump as ground would.
  isGrounded = false;
  checkJumpChange = true;
  jumpForce = jumpForceDef;
  return downSpeed;
}

float Player::checkUpSpeed(float upSpeed) {
  const glm::vec3 p = transform().position();
  const float w = playerWidth;
  if (modeCreative) {
    const float y = p.y + 2.0f + upSpeed;
    const bool blocked = solidAt(p.x - w, y, p.z - w) || solidAt(p.x + w, y, p.z - w) ||
                         solidAt(p.x + w, y, p.z + w) || solidAt(p.x - w, y, p.z + w);
    return blocked ? 0.0f : upSpeed;
  }
  RaycastHit hit;
  if (PhysicsWorld::Of(engine()).SphereCast(p + glm::vec3(0.0f, 1.0f, 0.0f), w - 0.01f, glm::vec3(0.0f, 1.0f, 0.0f),
                                           capsuleHeight * 0.5f + checkDistanse, hit) &&
      taggedWorld(hit)) {
    Log::Write("ground Check");
    isGrounded = true;
    return 0.0f;
  }
  isGrounded = false;
  return upSpeed;
}

}  // namespace cw
