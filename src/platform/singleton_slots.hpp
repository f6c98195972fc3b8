#pragma once
// The one object of a kind per engine (the game manager, the world), found by its type. The
// slots do not own the objects: an object puts itself in when it wakes and takes itself out
// when it goes, so two engines in one process never see each other's.
#include <typeindex>
#include <utility>
#include <vector>

namespace cw {

class SingletonSlots {
 public:
  template <class T>
  T* Get() const {
    for (const auto& [type, object] : slots_) {
      if (type == std::type_index(typeid(T))) return static_cast<T*>(object);
    }
    return nullptr;
  }
  template <class T>
  void Set(T* object) {
    for (auto& [type, held] : slots_) {
      if (type == std::type_index(typeid(T))) {
        held = object;
        return;
      }
    }
    slots_.emplace_back(std::type_index(typeid(T)), object);
  }
  // Empties the slot only while it still holds object: a second copy going away (one that
  // found the slot taken) leaves the first in place.
  template <class T>
  void Clear(const T* object) {
    for (auto& [type, held] : slots_) {
      if (type == std::type_index(typeid(T)) && held == object) held = nullptr;
    }
  }

 private:
  std::vector<std::pair<std::type_index, void*>> slots_;
};

}  // namespace cw
