/*
 * Keeps the parsers of layout components by key and, during a build, collects problems and links
 * between elements. Links are queued with FindAfterTree while the tree is incomplete; LinkTree
 * later resolves them, calling the stored function or recording a problem. The registry itself
 * lives as an engine service.
 */
#include "platform/ui/ui_element_kinds.hpp"

#include <memory>

#include "platform/engine.hpp"
#include "platform/ui/ui_find.hpp"

namespace cw {

void UiBuildScope::Fail(const std::string& message) {
  errors_.push_back(file_ + ": " + (elementPath_.empty() ? std::string("(root)") : elementPath_) + ": " + message);
}

void UiBuildScope::FindAfterTree(GameObject& object, std::string path, std::string what,
                                 std::function<void(GameObject&)> use) {
  links_.push_back({&object, std::move(path), std::move(what), elementPath_, std::move(use)});
}

void UiBuildScope::LinkTree() {
  // The queue is emptied before the loop, so a callback that queues another link does not disturb
  // the iteration; that link waits for the next LinkTree call.
  const std::vector<Link> links = std::move(links_);
  links_.clear();
  for (const Link& link : links) {
    GameObject* found = engine_.IsAlive(link.object) ? FindUiElement(link.object, link.path) : nullptr;
    if (found) {
      link.use(*found);
      continue;
    }
    // Fail names the current elementPath_, so the path saved with the link takes its place for
    // this one report.
    const std::string saved = elementPath_;
    elementPath_ = link.elementPath;
    Fail(link.what + ": no element \"" + link.path + "\" below it");
    elementPath_ = saved;
  }
}

UiElementKinds& UiElementKinds::Of(Engine& engine) {
  if (UiElementKinds* existing = engine.service<UiElementKinds>()) return *existing;
  auto kinds = std::make_unique<UiElementKinds>();
  RegisterStandardUiKinds(*kinds);
  return *engine.SetService<UiElementKinds>(std::move(kinds));
}

void UiElementKinds::Register(std::string key, UiComponentParser parser) {
  for (auto& [k, p] : kinds_) {
    if (k == key) {
      p = std::move(parser);
      return;
    }
  }
  kinds_.emplace_back(std::move(key), std::move(parser));
}

// The pointer leads into kinds_, so registering a new key can invalidate it.
const UiComponentParser* UiElementKinds::Find(std::string_view key) const {
  for (const auto& [k, p] : kinds_) {
    if (k == key) return &p;
  }
  return nullptr;
}

std::vector<std::string_view> UiElementKinds::keys() const {
  std::vector<std::string_view> out;
  for (const auto& [k, p] : kinds_) out.push_back(k);
  return out;
}

}  // namespace cw
