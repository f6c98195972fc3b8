#pragma once
// The engine's lists of components by type, so the frame finds its cameras, renderers,
// canvases and controls without walking every object.
//
// A type is listed from the first time someone asks for it; from then on the component
// lifecycle keeps the list current:
//   enabled<T>()   the components that are enabled on an active object: a component joins
//                  when its OnEnable is due (just before the hook runs) and leaves when its
//                  OnDisable is due, so its own hooks already see it listed or gone;
//   attached<T>()  every component of type T from AddComponent to its destruction, enabled
//                  or not, on an active object or not.
// Both come in the order FindObjectsOfType gives: depth-first over the roots in creation
// order, an object's components in the order added. Like every lookup they leave out objects
// marked for destruction unless asked to keep them; enabled<T>() also leaves out objects that
// a SetActive in progress is hiding but whose OnDisable has not run yet. An answer is a copy,
// so the caller may change the scene while going through it.
#include <cstddef>
#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace cw {

class Component;
class Engine;
class GameObject;

// Which listed types a component's class belongs to, as bits by slot; a cast's outcome only
// depends on the class, so each class is cast once per listed type.
struct RegistryMembership {
  std::uint64_t bits = 0;
  std::size_t checked = 0;
};

class ComponentRegistry {
 public:
  // Keep: objects marked for destruction stay in the answer until they go, as the interface
  // needs to hit and draw what is still on screen.
  enum class Marked { Skip, Keep };

  explicit ComponentRegistry(const Engine& engine) : engine_(engine) {}
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  template <class T>
  std::vector<T*> enabled(Marked marked = Marked::Skip) const {
    return collect<T>(Kind::Enabled, marked);
  }
  template <class T>
  std::vector<T*> attached(Marked marked = Marked::Skip) const {
    return collect<T>(Kind::Attached, marked);
  }

 private:
  friend class Component;
  friend class Engine;
  friend class GameObject;

  enum class Kind { Enabled, Attached };
  using Cast = void* (*)(Component&);
  struct Entry {
    Component* component;
    void* typed;  // the component as its listed type, which may be a second base (InputWriter)
  };
  struct List {
    bool live = false;  // kept current since its first use
    bool sorted = true;
    std::vector<Entry> entries;
  };
  struct Slot {
    std::type_index type;
    Cast cast;
    List lists[2];  // by Kind
  };

  // True when a comes before b in hierarchy order (see above).
  static bool precedes(const Component& a, const Component& b);
  static bool objectPrecedes(const GameObject* a, const GameObject* b);
  template <class T>
  static void* castTo(Component& c) {
    return dynamic_cast<T*>(&c);
  }

  template <class T>
  std::vector<T*> collect(Kind kind, Marked marked) const {
    const List& list = ready(std::type_index(typeid(T)), &castTo<T>, kind);
    std::vector<T*> out;
    out.reserve(list.entries.size());
    for (const Entry& e : list.entries) {
      if (shows(e, kind, marked)) out.push_back(static_cast<T*>(e.typed));
    }
    return out;
  }

  // The list, filled from every object on its first use and put in order.
  const List& ready(std::type_index type, Cast cast, Kind kind) const;
  bool shows(const Entry& e, Kind kind, Marked marked) const;
  // The listed types c is one of, as bits by slot (the first 64 slots).
  std::uint64_t typesOf(Component& c) const;
  bool isA(std::uint64_t types, Component& c, std::size_t slot) const;
  bool anyLive(Kind kind) const;

  // Lifecycle notes from Component, GameObject and Engine.
  void enabledChanged(Component& c);
  void added(Component& c);
  void removed(Component& c);
  // An object moved to another parent: the lists may be out of order.
  void hierarchyChanged();
  // Sibling lists only ever grow at the end, so a rising number orders siblings.
  std::uint64_t nextSiblingOrder() { return nextSiblingOrder_++; }

  void insert(List& list, Component& c, void* typed);
  static void erase(List& list, const Component& c);

  const Engine& engine_;
  // Lookups are const, but listing a type for the first time and sorting are not.
  mutable std::vector<Slot> slots_;
  mutable std::unordered_map<const std::type_info*, RegistryMembership> memberships_;
  std::uint64_t nextSiblingOrder_ = 1;
};

}  // namespace cw
