/*
 * Answers typed component lookups from lists kept per type. A lookup goes through ready, which
 * makes the type's slot, fills its list by one walk over the engine's objects and sorts it when
 * marked unsorted; shows then filters the entries for that answer. Once a list is live, added,
 * removed and enabledChanged patch it, while hierarchyChanged only marks it unsorted. Slots are
 * appended and keep their index, because the remembered membership bits are numbered by it.
 */
#include "platform/component_registry.hpp"

#include <algorithm>

#include "platform/engine.hpp"

namespace cw {
namespace {

// Beyond this many listed types membership is cast afresh each time instead of remembered.
constexpr std::size_t kRememberedSlots = 64;

int depthOf(const GameObject* o) {
  int depth = 0;
  for (o = o->parent(); o; o = o->parent()) ++depth;
  return depth;
}

}  // namespace

bool ComponentRegistry::objectPrecedes(const GameObject* a, const GameObject* b) {
  int da = depthOf(a);
  int db = depthOf(b);
  const GameObject* x = a;
  const GameObject* y = b;
  for (; da > db; --da) x = x->parent();
  for (; db > da; --db) y = y->parent();
  // One is the other's ancestor: a parent comes before its children.
  if (x == y) return x == a && a != b;
  // Both objects are at equal depth by now, so climbing in step ends at two siblings under one
  // parent, or at two roots, whose parents are both null.
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  return x->siblingOrder_ < y->siblingOrder_;
}

bool ComponentRegistry::precedes(const Component& a, const Component& b) {
  if (a.gameObject_ == b.gameObject_) return a.slot_ < b.slot_;
  return objectPrecedes(a.gameObject_, b.gameObject_);
}

std::uint64_t ComponentRegistry::typesOf(Component& c) const {
  // Adding classes to an unordered_map does not move its elements, so the pointer stays good and a
  // component looks its class up once.
  if (!c.registryMembership_) c.registryMembership_ = &memberships_[&typeid(c)];
  RegistryMembership& m = *c.registryMembership_;
  // Resumes where this class last stopped: with 3 slots checked and 5 listed, only slots 3 and 4
  // are cast.
  for (; m.checked < slots_.size() && m.checked < kRememberedSlots; ++m.checked) {
    if (slots_[m.checked].cast(c)) m.bits |= std::uint64_t{1} << m.checked;
  }
  return m.bits;
}

bool ComponentRegistry::isA(std::uint64_t types, Component& c, std::size_t slot) const {
  // Slots from 64 on have no bit, and shifting a 64-bit value that far is undefined.
  if (slot >= kRememberedSlots) return slots_[slot].cast(c) != nullptr;
  return (types >> slot) & 1;
}

bool ComponentRegistry::anyLive(Kind kind) const {
  return std::any_of(slots_.begin(), slots_.end(), [kind](const Slot& s) { return s.lists[static_cast<int>(kind)].live; });
}

const ComponentRegistry::List& ComponentRegistry::ready(std::type_index type, Cast cast, Kind kind) const {
  auto found = std::find_if(slots_.begin(), slots_.end(), [type](const Slot& s) { return s.type == type; });
  if (found == slots_.end()) {
    slots_.push_back(Slot{type, cast, {}});
    // Growing slots_ may move every list, so the iterator is taken again; a list reference from
    // ready lasts only until another type is listed.
    found = slots_.end() - 1;
  }
  const std::size_t slot = static_cast<std::size_t>(found - slots_.begin());
  List& list = found->lists[static_cast<int>(kind)];
  if (!list.live) {
    // The one walk over every object, on a type's first lookup. Objects being destroyed are
    // left out: they never come back, and their components must not outlive them in a list.
    list.live = true;
    for (const auto& [key, object] : engine_.objects_) {
      if (object->destroying_) continue;
      for (const auto& owned : object->components_) {
        Component& c = *owned;
        if (kind == Kind::Enabled && !c.running_) continue;
        if (isA(typesOf(c), c, slot)) list.entries.push_back({&c, cast(c)});
      }
    }
    // The walk follows an unordered map, so the entries arrive in no useful order.
    list.sorted = false;
  }
  if (!list.sorted) {
    std::sort(list.entries.begin(), list.entries.end(),
              [](const Entry& a, const Entry& b) { return precedes(*a.component, *b.component); });
    list.sorted = true;
  }
  return list;
}

bool ComponentRegistry::shows(const Entry& e, Kind kind, Marked marked) const {
  const GameObject& o = *e.component->gameObject_;
  if (kind == Kind::Enabled && !o.activeInHierarchy_) return false;
  return marked == Marked::Keep || !o.doomed();
}

void ComponentRegistry::insert(List& list, Component& c, void* typed) {
  // Components mostly arrive in hierarchy order, at the end.
  if (!list.sorted || list.entries.empty() || precedes(*list.entries.back().component, c)) {
    list.entries.push_back({&c, typed});
    return;
  }
  auto at = std::upper_bound(list.entries.begin(), list.entries.end(), c,
                             [](const Component& a, const Entry& b) { return precedes(a, *b.component); });
  list.entries.insert(at, {&c, typed});
}

void ComponentRegistry::erase(List& list, const Component& c) {
  // Searching by address works even while the list awaits its sort, and a component that is not
  // listed changes nothing.
  auto it = std::find_if(list.entries.begin(), list.entries.end(), [&c](const Entry& e) { return e.component == &c; });
  if (it != list.entries.end()) list.entries.erase(it);
}

void ComponentRegistry::enabledChanged(Component& c) {
  if (!anyLive(Kind::Enabled)) return;
  const std::uint64_t types = typesOf(c);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    List& list = slots_[i].lists[static_cast<int>(Kind::Enabled)];
    if (!list.live || !isA(types, c, i)) continue;
    // running_ must already hold its new value when this is called, as it decides between joining
    // and leaving.
    if (c.running_) {
      insert(list, c, slots_[i].cast(c));
    } else {
      erase(list, c);
    }
  }
}

void ComponentRegistry::added(Component& c) {
  // A component added to a dying object (by an OnDestroy) goes with it unlisted.
  if (!anyLive(Kind::Attached) || c.gameObject_->destroying_) return;
  const std::uint64_t types = typesOf(c);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    List& list = slots_[i].lists[static_cast<int>(Kind::Attached)];
    if (list.live && isA(types, c, i)) insert(list, c, slots_[i].cast(c));
  }
}

void ComponentRegistry::removed(Component& c) {
  if (!anyLive(Kind::Attached)) return;
  const std::uint64_t types = typesOf(c);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    List& list = slots_[i].lists[static_cast<int>(Kind::Attached)];
    if (list.live && isA(types, c, i)) erase(list, c);
  }
}

void ComponentRegistry::hierarchyChanged() {
  // One move can reorder a whole subtree, so sorting waits for the next lookup and several moves
  // share one sort.
  for (Slot& s : slots_) {
    for (List& list : s.lists) list.sorted = false;
  }
}

}  // namespace cw
