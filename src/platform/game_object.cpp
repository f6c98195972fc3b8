/*
 * Keeps an object's place in the hierarchy, its activity and its components consistent with each
 * other. SetActive and SetParent both end in refreshActivity, which first settles the
 * activeInHierarchy_ flags and then syncs the components of the objects that changed. Hooks run
 * from there and from attach may destroy objects, so liveness is asked again after them.
 */
#include "platform/game_object.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace cw {

GameObject::GameObject(Engine& engine, std::string name, std::uint64_t serial)
    : engine_(&engine), serial_(serial), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::GetChild(int i) const {
  if (i < 0 || i >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(i)];
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (GameObject* child : children_) {
    if (child->name_ == name) return child;
  }
  return nullptr;
}

// Starts at the parent, so an object is not its own descendant and SetParent has to test p == this
// separately.
bool GameObject::isDescendantOf(const GameObject* ancestor) const {
  for (const GameObject* o = parent_; o; o = o->parent_) {
    if (o == ancestor) return true;
  }
  return false;
}

// A deferred destroy marks only the object it was asked for, so the ancestors have to be checked
// too.
bool GameObject::doomed() const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (o->markedForDestroy_ || o->destroying_) return true;
  }
  return false;
}

void GameObject::SetActive(bool active) {
  // Compares the object's own flag. Under a hidden parent the flag still changes, but
  // refreshActivity then finds nothing to report.
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActivity();
}

void GameObject::SetParent(GameObject* p, bool worldPositionStays) {
  if (p == parent_) return;
  // A loop in the hierarchy would keep the walks along parent_ from ending.
  if (p && (p == this || p->isDescendantOf(this))) {
    Log::Write("SetParent: " + name_ + " cannot be placed under itself or its own child");
    return;
  }
  if (destroying_ || (p && (!engine_->IsAlive(p) || p->destroying_))) return;
  // World values are read before the move, because afterwards they would be worked out from the
  // new parent.
  const glm::vec3 position = transform_.position();
  const glm::quat rotation = transform_.rotation();
  const glm::vec3 scale = transform_.lossyScale();
  engine_->removeFromParent(this);
  engine_->addUnder(this, p);
  // Only a move of something listed can put the registry's lists out of order.
  if (!components_.empty() || !children_.empty()) engine_->registry_.hierarchyChanged();
  if (worldPositionStays) {
    transform_.SetPosition(position);
    transform_.SetRotation(rotation);
    // World scale 2 under a parent of scale 4 gives local scale 0.5. An axis where the parent's
    // scale is 0 takes the world value, avoiding a division by zero.
    const glm::vec3 parentScale = p ? p->transform_.lossyScale() : glm::vec3(1.0f);
    transform_.SetLocalScale(glm::vec3(parentScale.x != 0.0f ? scale.x / parentScale.x : scale.x,
                                       parentScale.y != 0.0f ? scale.y / parentScale.y : scale.y,
                                       parentScale.z != 0.0f ? scale.z / parentScale.z : scale.z));
  }
  // Comes last, so hooks triggered by the new parent's activity see the object in its final
  // position.
  refreshActivity();
}

void GameObject::collectActivityChanges(std::vector<GameObject*>& changed) {
  const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  // Descendants depend on this object only through this flag, so if it stays the same their flags
  // are already right.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  changed.push_back(this);
  for (GameObject* child : children_) child->collectActivityChanges(changed);
}

void GameObject::refreshActivity() {
  // Every flag of the subtree is settled before the first hook runs, so hooks see one
  // consistent hierarchy.
  std::vector<GameObject*> changed;
  collectActivityChanges(changed);
  if (changed.empty()) return;
  Engine::CallbackScope scope(*engine_);
  for (GameObject* o : changed) {
    // A hook of an earlier object in the list may have destroyed this one.
    if (!engine_->IsAlive(o)) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      c.sync();
      if (!o->activeInHierarchy_) engine_->routines_.StopAll(&c);
    }
  }
}

bool GameObject::attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  c->slot_ = components_.size();
  components_.push_back(std::move(component));
  // Held in a local because this object may be freed by the end of the scope below, when engine_
  // could no longer be read.
  Engine& engine = *engine_;
  engine.registry_.added(*c);
  {
    Engine::CallbackScope scope(engine);
    c->sync();
  }
  // Awake may have destroyed the object (a second singleton); then it is gone by now.
  return engine.IsAlive(this);
}

}  // namespace cw
