#pragma once
// Position, rotation and scale of a scene object, local to its parent.
//
// Axes: y is up, +z is forward, +x is right. Euler angles are in degrees and applied in the
// order Z, then X, then Y about the parent's axes (rotation = Ry * Rx * Rz): a positive Y angle
// turns forward toward +x, a positive X angle tips forward down toward -y, and a positive
// Z angle turns right toward +y. eulerAngles() reports each angle in [0, 360).
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace cw {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  glm::vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 position) { localPosition_ = position; }
  glm::quat localRotation() const { return localRotation_; }
  void SetLocalRotation(glm::quat rotation);
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 scale) { localScale_ = scale; }

  glm::vec3 position() const;
  void SetPosition(glm::vec3 position);
  glm::quat rotation() const;
  void SetRotation(glm::quat rotation);
  // The product of the scales up the hierarchy, ignoring the skew a rotated parent adds.
  glm::vec3 lossyScale() const;

  glm::vec3 eulerAngles() const;
  void SetEulerAngles(glm::vec3 degrees);
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(glm::vec3 degrees);

  // Turns by `degrees` about `axis`, given in this object's own axes or in world axes.
  void Rotate(glm::vec3 axis, float degrees, Space space = Space::Self);

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(glm::vec3 point) const;
  glm::vec3 InverseTransformPoint(glm::vec3 point) const;
  // Directions are only rotated, never scaled or moved.
  glm::vec3 TransformDirection(glm::vec3 direction) const;
  glm::vec3 InverseTransformDirection(glm::vec3 direction) const;

 private:
  const Transform* parentTransform() const;

  GameObject* owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
};

// The Euler convention above as plain functions, for code that holds angles without an object.
glm::quat QuaternionFromEuler(glm::vec3 degrees);
glm::vec3 EulerFromQuaternion(glm::quat rotation);

}  // namespace cw
