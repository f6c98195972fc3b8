#pragma once
// Named object templates: a factory builds the object (and its children and components) and
// returns the root; Engine::Instantiate places the root where it is asked for.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace cw {

class Engine;
class GameObject;

class Templates {
 public:
  using Factory = std::function<GameObject*(Engine&)>;

  // Registering a name again replaces its factory.
  void Register(std::string name, Factory factory) { factories_[std::move(name)] = std::move(factory); }
  bool Has(std::string_view name) const { return factories_.find(name) != factories_.end(); }
  // nullptr for an unknown name.
  const Factory* Find(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace cw
