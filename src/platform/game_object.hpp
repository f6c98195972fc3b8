#pragma once
// A scene object: a name, a tag, an active flag, a place in the hierarchy, a Transform and
// a list of components. The Engine owns every object; code keeps raw pointers and asks
// Engine::IsAlive before using one that may have been destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/component.hpp"
#include "platform/transform.hpp"

namespace cw {

class Engine;

class GameObject {
 public:
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // New objects carry "Untagged".
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  // Active itself and every ancestor active: a hidden parent hides its children.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  GameObject* parent() const { return parent_; }
  // Moves the object under p (nullptr: to the roots), as the last child. With
  // worldPositionStays the world position, rotation and scale are kept; otherwise the local
  // ones are. Refused when p is the object itself or one of its descendants.
  void SetParent(GameObject* p, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // nullptr when i is out of range.
  GameObject* GetChild(int i) const;
  // The first direct child with that name, or nullptr.
  GameObject* FindChild(std::string_view name) const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // Adds and wakes the component (see component.hpp). nullptr when its Awake destroyed the
  // object outside a frame, which frees it before AddComponent returns.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto component = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = component.get();
    return attach(std::move(component)) ? raw : nullptr;
  }

  // The first component of type T (or derived from it), enabled or not.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    }
    return found;
  }

  // This object first, then its descendants depth-first; inactive objects are skipped
  // (with their children) unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : children_) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    collectInChildren(found, includeInactive);
    return found;
  }

  // This object first, then its ancestors; inactive objects are skipped unless includeInactive.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* o = this; o; o = o->parent_) {
      if (!includeInactive && !o->activeInHierarchy_) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }

 private:
  friend class ComponentRegistry;
  friend class Engine;
  friend class Component;
  GameObject(Engine& engine, std::string name, std::uint64_t serial);

  template <class T>
  void collectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) found.push_back(t);
    for (GameObject* child : children_) child->collectInChildren(found, includeInactive);
  }

  // False when waking the component destroyed the object.
  bool attach(std::unique_ptr<Component> component);
  bool isDescendantOf(const GameObject* ancestor) const;
  // Recomputes activeInHierarchy here and below, then tells the components that changed.
  void refreshActivity();
  void collectActivityChanges(std::vector<GameObject*>& changed);
  // Marked by a deferred Engine::Destroy, here or on an ancestor.
  bool doomed() const;

  Engine* engine_;
  std::uint64_t serial_;
  std::uint64_t siblingOrder_ = 0;  // rises with each place taken among siblings
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool markedForDestroy_ = false;
  bool destroying_ = false;
  bool dontDestroyOnLoad_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace cw
