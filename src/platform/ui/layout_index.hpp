#pragma once
// The layout components of one layout pass by object, found through the registry once, so
// the pass's many questions about each child ("has it a layout element, a group, a fitter,
// a label?") cost a table look-up instead of a search of the child's components.
#include <unordered_map>

namespace cw {

class ContentSizeFitter;
class Engine;
class GameObject;
class LayoutElement;
class LayoutGroup;
class TextLabel;

class LayoutIndex {
 public:
  explicit LayoutIndex(const Engine& engine);

  // The object's first enabled one, or nullptr.
  const LayoutElement* element(const GameObject& object) const { return find(object).element; }
  const LayoutGroup* group(const GameObject& object) const { return find(object).group; }
  const ContentSizeFitter* fitter(const GameObject& object) const { return find(object).fitter; }
  const TextLabel* label(const GameObject& object) const { return find(object).label; }

 private:
  struct Entry {
    const LayoutElement* element = nullptr;
    const LayoutGroup* group = nullptr;
    const ContentSizeFitter* fitter = nullptr;
    const TextLabel* label = nullptr;
  };
  const Entry& find(const GameObject& object) const;

  std::unordered_map<const GameObject*, Entry> byObject_;
};

}  // namespace cw
