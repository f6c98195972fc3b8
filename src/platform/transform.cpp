/*
 * Answers every world-space question by walking up the owners' parents: each call asks the parent
 * Transform, which asks its own, until an object without a parent ends the chain. Only local
 * position, rotation and scale are stored, so a change to a parent shows in the next query with
 * nothing to refresh. World setters go the other way, taking the parent's part out of the value
 * and storing what remains as local. Angles in degrees pass through the two Euler functions, and
 * everything else works on quaternions.
 */
#include "platform/transform.hpp"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/game_object.hpp"

namespace cw {
namespace {

float wrapDegrees(float degrees) {
  // fmod keeps the sign of its input: -30 stays -30 and becomes 330, while 750 becomes 30.
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // fmod of a tiny negative angle can round up to exactly 360.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

glm::quat QuaternionFromEuler(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 EulerFromQuaternion(glm::quat rotation) {
  // For M = Ry * Rx * Rz: m[1][2] = -sin x, m[0][2] / m[2][2] give y, m[1][0] / m[1][1] give z
  // (row, column). glm matrices are indexed [column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  // This is |cos x|, never negative, so X comes out between -90 and 90 before wrapping. A turn set
  // as (120, 0, 0) reads back as (60, 180, 180), the same rotation in other numbers.
  const float cosX = std::hypot(m[0][1], m[1][1]);
  const float x = std::atan2(-m[2][1], cosX);
  float y = 0.0f;
  float z = 0.0f;
  if (cosX > 1e-5f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down, Y and Z turn about the same axis: give it all to Y.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

const Transform* Transform::parentTransform() const {
  GameObject* parent = owner_->parent();
  return parent ? &parent->transform() : nullptr;
}

// Renormalizing on each store keeps rounding errors from building up over many small turns.
void Transform::SetLocalRotation(glm::quat rotation) { localRotation_ = glm::normalize(rotation); }

glm::vec3 Transform::position() const {
  const Transform* parent = parentTransform();
  return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(glm::vec3 position) {
  const Transform* parent = parentTransform();
  // With a parent at (10, 0, 0) and scale 2, the world point (14, 0, 0) is stored as (2, 0, 0).
  localPosition_ = parent ? parent->InverseTransformPoint(position) : position;
}

glm::quat Transform::rotation() const {
  const Transform* parent = parentTransform();
  return parent ? parent->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(glm::quat rotation) {
  const Transform* parent = parentTransform();
  // World rotation is parent * local, so the parent's inverse must multiply from the left.
  SetLocalRotation(parent ? glm::inverse(parent->rotation()) * rotation : rotation);
}

glm::vec3 Transform::lossyScale() const {
  const Transform* parent = parentTransform();
  return parent ? parent->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::eulerAngles() const { return EulerFromQuaternion(rotation()); }
void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(QuaternionFromEuler(degrees)); }
glm::vec3 Transform::localEulerAngles() const { return EulerFromQuaternion(localRotation_); }
void Transform::SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(QuaternionFromEuler(degrees)); }

void Transform::Rotate(glm::vec3 axis, float degrees, Space space) {
  // A zero axis has no direction, and normalizing it would put NaN into the rotation.
  if (glm::length(axis) == 0.0f) return;
  const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) {
    // A turn on the right acts in the object's own axes; on the left, as below, it acts in world
    // axes.
    SetLocalRotation(localRotation_ * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::mat4 Transform::localToWorldMatrix() const {
  // Applied right to left: scale, then rotate, then move, so the object's own scale never
  // stretches its offset.
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  const Transform* parent = parentTransform();
  return parent ? parent->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::TransformPoint(glm::vec3 point) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 point) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::TransformDirection(glm::vec3 direction) const { return rotation() * direction; }

glm::vec3 Transform::InverseTransformDirection(glm::vec3 direction) const {
  return glm::inverse(rotation()) * direction;
}

}  // namespace cw
