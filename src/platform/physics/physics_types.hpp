#pragma once
// Plain value types shared by the physics service and its components: query results, the
// character mover's collision sides and hit report, and how a force is applied.
#include <cstdint>

#include <glm/vec3.hpp>

namespace cw {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;

// Whether a query stops at trigger volumes (Collide) or passes through them (Ignore).
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
};

// Sides of the character's capsule that touched something during the last Move; bit flags.
enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
  return (flags & flag) != CollisionFlags::None;
}

// Force and Acceleration act over one physics step; Impulse and VelocityChange at once.
// Acceleration and VelocityChange ignore the mass.
enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// What a CharacterController touched during a Move; sent to its object's components.
struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  // The touched collider's body, or nullptr for a static collider.
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 moveDirection{0.0f};
  float moveLength = 0.0f;
};

}  // namespace cw
