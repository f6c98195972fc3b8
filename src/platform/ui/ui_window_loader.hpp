#pragma once
// Menu windows from layout files (format: assets/ui/README.md): a tree of elements, each a named
// scene object with a RectTransform and the components its keys name (ui_element_kinds.hpp),
// and templates, sub-trees registered as engine templates that game code copies with
// Engine::Instantiate. Game code finds the elements by path (ui_find.hpp) and binds behaviour;
// the loader knows no game classes.
//
// A problem in a file is reported with the file and the element's path, and the rest is still
// built: a bad component or rect is left out, a bad element with everything below it. A file
// that cannot be read builds nothing. Every message also goes to the log.
#include <string>
#include <vector>

namespace cw {

class Engine;
class GameObject;

struct UiWindow {
  GameObject* root = nullptr;
  std::vector<std::string> errors;

  bool ok() const { return root && errors.empty(); }
};

// Registers the file's templates, then builds its window under parent (a root when nullptr).
UiWindow BuildUiWindow(Engine& engine, const std::string& assetPath, GameObject* parent = nullptr);
// Registers the templates of a file that may hold no window; the problems found.
std::vector<std::string> RegisterUiTemplates(Engine& engine, const std::string& assetPath);

}  // namespace cw
