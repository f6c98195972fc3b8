#pragma once
// Receives the events of the animations played on its object: handlers registered by name
// are called when playback passes an event with that handler name.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/component.hpp"

namespace cw {

class AnimationEvents : public Component {
 public:
  // Several handlers may share a name; they are called in the order registered.
  void On(std::string name, std::function<void()> handler) { handlers_.emplace_back(std::move(name), std::move(handler)); }
  // Calls every handler of that name; false when there is none.
  bool Invoke(std::string_view name) {
    bool any = false;
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
      if (handlers_[i].first != name) continue;
      any = true;
      std::function<void()> handler = handlers_[i].second;  // a handler may register more
      handler();
    }
    return any;
  }

 private:
  std::vector<std::pair<std::string, std::function<void()>>> handlers_;
};

}  // namespace cw
