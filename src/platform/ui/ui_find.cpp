/*
 * Walks child names to find elements of a built tree, and attaches click actions to buttons found
 * that way.
 */
#include "platform/ui/ui_find.hpp"

#include <string>

#include "platform/log.hpp"
#include "platform/ui/button.hpp"

namespace cw {

GameObject* FindUiElement(GameObject* root, std::string_view path) {
  GameObject* at = root;
  std::size_t start = 0;
  while (at && start < path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    at = at->FindChild(path.substr(start, end - start));
    // For "Panel/Play" start goes from 0 to 6 to 11, past the end, which stops the loop.
    start = end + 1;
  }
  return at;
}

bool BindButton(GameObject* root, std::string_view path, std::function<void()> action) {
  // Null covers both a missing element and one without a Button.
  Button* button = FindUiComponent<Button>(root, path);
  if (!button) {
    Log::Write("UI: no button \"" + std::string(path) + "\" in " + (root ? root->name() : std::string("(nothing)")));
    return false;
  }
  button->onClick.push_back(std::move(action));
  return true;
}

}  // namespace cw
