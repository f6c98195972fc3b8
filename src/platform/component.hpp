#pragma once
// A behaviour attached to a scene object. The engine calls the hooks in this order:
//
//   Awake      once: when added to an object that is active in the hierarchy, else when the
//              object first becomes active. Awake runs even for a disabled component.
//   OnEnable   each time the component becomes enabled on an active object (right after Awake
//              the first time).
//   Start      once, at the start of the first frame after the component is enabled and active
//              (a component added during a frame starts on the next one; one added by a scene
//              loaded at the start of a frame starts in that same frame).
//   FixedUpdate, Update, LateUpdate   each frame while enabled and active, after Start.
//   OnDisable  when disabled, when its object leaves the active hierarchy, and before OnDestroy.
//   OnDestroy  once, when its object is destroyed, if Awake ran.
//
//   OnApplicationPause(paused)  to every enabled component on an active object when the app
//              loses (true) or regains (false) the player: the window's focus.
//
// Physics messages (sent by src/platform/physics/ on the main loop):
//   OnTriggerEnter           once per entry of a trigger volume, to both objects' components;
//   OnControllerColliderHit  for each collider a CharacterController touched during a Move.
//
// Components are constructed by GameObject::AddComponent; gameObject() is not set yet inside
// a constructor, so set-up that needs the object belongs in Awake. Destructors must not call
// the engine.
#include <cstddef>

#include "platform/routine.hpp"

namespace cw {

class Engine;
class GameObject;
class Transform;
class Collider;
struct ControllerColliderHit;
struct RegistryMembership;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object is active in the hierarchy.
  bool isActiveAndEnabled() const { return running_; }

  // Runs the routine at once up to its first wait. Refused (and logged) when the object is
  // not active in the hierarchy. Deactivating the object stops the component's routines;
  // disabling only the component does not.
  void StartCoroutine(Routine routine);
  void StopAllCoroutines();

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}

 private:
  friend class ComponentRegistry;
  friend class Engine;
  friend class GameObject;
  friend class PhysicsMessages;
  // Delivers Awake, OnEnable or OnDisable as the object's and the component's state now ask.
  void sync();

  GameObject* gameObject_ = nullptr;
  std::size_t slot_ = 0;  // place among its object's components
  RegistryMembership* registryMembership_ = nullptr;  // its class's, in its engine's registry
  bool enabled_ = true;
  bool awoken_ = false;
  bool running_ = false;  // OnEnable delivered, OnDisable not yet
  bool started_ = false;
};

}  // namespace cw
