// The Engine's scene objects: creation, destruction, the hierarchy's roots and lookups.
#include <algorithm>

#include "platform/engine.hpp"

namespace cw {

// The objects_ map owns every object, while roots_, children_ and callers hold raw pointers. The
// entry is made before the object is placed, so IsAlive already holds for it. The serial tells
// this object from a later one at the same address.
GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), nextSerial_++));
  GameObject* o = owned.get();
  objects_.emplace(o, std::move(owned));
  // A parent on its way out cannot take new children: they would outlive it.
  if (parent && (!IsAlive(parent) || parent->destroying_)) parent = nullptr;
  addUnder(o, parent);
  // A new object's own flag starts true, so its parent's state alone decides.
  o->activeInHierarchy_ = !parent || parent->activeInHierarchy_;
  return o;
}

// Only the address is looked up and obj is never dereferenced, so a pointer to a freed object may
// be passed. A newer object at that address would also count as alive, which is why queued
// requests compare serials too.
bool Engine::IsAlive(const GameObject* obj) const { return obj && objects_.count(obj) > 0; }

void Engine::DontDestroyOnLoad(GameObject* obj) {
  if (!IsAlive(obj)) return;
  // The flag goes on the root because destroySceneObjects looks at roots only, so keeping a child
  // keeps its whole tree.
  GameObject* root = obj;
  while (root->parent_) root = root->parent_;
  root->dontDestroyOnLoad_ = true;
}

void Engine::Destroy(GameObject* obj, float delay) {
  if (!IsAlive(obj) || obj->destroying_) return;
  if (delay > 0.0f) {
    // Nothing is marked yet, so the object can still be found until its time comes. With
    // preciseTime at 10 and a delay of 2.5 it is due at 12.5.
    delayedDestroys_.push_back({obj, obj->serial_, time_.preciseTime() + delay});
  } else if (inScope()) {
    // The mark hides the object and its subtree from lookups at once, though it stays alive until
    // the queue runs. A second Destroy queues a duplicate, which later fails the IsAlive test.
    obj->markedForDestroy_ = true;
    endOfFrameDestroys_.push_back({obj, obj->serial_, 0.0});
  } else {
    DestroyImmediate(obj);
  }
}

// Runs in passes over the whole subtree: flag, sync, OnDestroy, unregister, detach, retire.
// Setting destroying_ everywhere before any hook runs makes nested destroys skip these objects and
// stops new children from joining them.
void Engine::DestroyImmediate(GameObject* obj) {
  if (!IsAlive(obj) || obj->destroying_) return;
  CallbackScope scope(*this);
  // Parts of the subtree whose destruction is already under way (further up the stack) are
  // left to it.
  std::vector<GameObject*> doomed;
  std::vector<GameObject*> open{obj};
  while (!open.empty()) {
    GameObject* o = open.back();
    open.pop_back();
    if (o->destroying_) continue;
    o->destroying_ = true;
    doomed.push_back(o);
    // Pushed in reverse, so the first child is popped first: a root with children A and B is
    // doomed as root, A, A's descendants, B.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) open.push_back(*it);
  }
  for (GameObject* o : doomed) {
    // Indexed, because a hook that adds a component can reallocate the vector and would invalidate
    // iterators.
    for (std::size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->sync();
  }
  for (GameObject* o : doomed) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.awoken_) c.OnDestroy();
    }
  }
  // Starts after the last OnDestroy, so routines started by those hooks are stopped as well.
  for (GameObject* o : doomed) {
    for (const auto& c : o->components_) {
      routines_.StopAll(c.get());
      registry_.removed(*c);
    }
  }
  removeFromParent(obj);
  for (GameObject* o : doomed) {
    auto it = objects_.find(o);
    // Moving the pointer keeps the object's memory in place for code still using it further up the
    // stack, while IsAlive turns false with the erase.
    graveyard_.push_back(std::move(it->second));
    objects_.erase(it);
  }
}

void Engine::runEndOfFrameDestroys() {
  // Destroying may call OnDestroy, which may ask for more destroys: repeat until none are left.
  while (!endOfFrameDestroys_.empty()) {
    // The batch is taken out first because DestroyImmediate can append to endOfFrameDestroys_
    // while this loop runs.
    auto requests = std::move(endOfFrameDestroys_);
    endOfFrameDestroys_.clear();
    for (const auto& r : requests) {
      if (IsAlive(r.object) && r.object->serial_ == r.serial) DestroyImmediate(r.object);
    }
  }
}

void Engine::runDueDelayedDestroys() {
  const double now = time_.preciseTime();
  std::vector<DestroyRequest> due;
  // Due requests leave the list before any is carried out, since a hook may call Destroy with a
  // delay and change the list.
  std::erase_if(delayedDestroys_, [&](const DestroyRequest& r) {
    if (r.dueTime > now) return false;
    due.push_back(r);
    return true;
  });
  for (const auto& r : due) {
    if (IsAlive(r.object) && r.object->serial_ == r.serial) DestroyImmediate(r.object);
  }
}

void Engine::removeFromParent(GameObject* o) {
  auto& siblings = o->parent_ ? o->parent_->children_ : roots_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
  o->parent_ = nullptr;
}

// Only appends, so an object that already has a place must go through removeFromParent first or it
// would be listed twice.
void Engine::addUnder(GameObject* o, GameObject* parent) {
  o->parent_ = parent;
  o->siblingOrder_ = registry_.nextSiblingOrder();
  (parent ? parent->children_ : roots_).push_back(o);
}

void Engine::destroySceneObjects() {
  // Works on a copy because each destroy edits roots_. A hook may also destroy a later root, hence
  // the IsAlive test.
  const auto roots = roots_;
  for (GameObject* root : roots) {
    if (IsAlive(root) && !root->dontDestroyOnLoad_) DestroyImmediate(root);
  }
}

void Engine::collectInOrder(GameObject* o, bool includeInactive, std::vector<GameObject*>& out) const {
  // Returning here drops the whole subtree, so descendants of a marked object are left out without
  // being marked themselves.
  if (o->markedForDestroy_ || o->destroying_) return;
  if (!includeInactive && !o->activeInHierarchy_) return;
  out.push_back(o);
  for (GameObject* child : o->children_) collectInOrder(child, includeInactive, out);
}

std::vector<GameObject*> Engine::objectsInOrder(bool includeInactive) const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (GameObject* root : roots_) collectInOrder(root, includeInactive, out);
  return out;
}

GameObject* Engine::findFirst(const std::function<bool(const GameObject&)>& match) const {
  // Searched without building a list: Find is the lookup game code calls most often.
  std::vector<GameObject*> open(roots_.rbegin(), roots_.rend());
  while (!open.empty()) {
    GameObject* o = open.back();
    open.pop_back();
    if (o->markedForDestroy_ || o->destroying_ || !o->activeInHierarchy_) continue;
    if (match(*o)) return o;
    // Reversed like the roots above, so matches are tried in the order objectsInOrder(false) would
    // list them.
    open.insert(open.end(), o->children_.rbegin(), o->children_.rend());
  }
  return nullptr;
}

GameObject* Engine::Find(std::string_view name) const {
  return findFirst([name](const GameObject& o) { return o.name() == name; });
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  return findFirst([tag](const GameObject& o) { return o.tag() == tag; });
}

}  // namespace cw
