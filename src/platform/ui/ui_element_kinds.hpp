#pragma once
// The components a layout-file element may carry, by the key that holds their settings
// ("image", "text", "button", ...). A kind is one registration: a parser that reads the
// settings once, when the file loads, and hands back a maker that adds the component to each
// copy of the element built. New widgets join with one Register call (see
// RegisterStandardUiKinds); the loader itself knows none of them.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/ui_component_settings.hpp"

namespace cw {

class Engine;
class GameObject;
class UiTheme;

// While one window or template copy is built: links between its elements and its problems.
class UiBuildScope {
 public:
  UiBuildScope(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}

  Engine& engine() const { return engine_; }
  // The element being built, from the window's root ("Panel/Buttons/Play").
  const std::string& elementPath() const { return elementPath_; }
  void SetElementPath(std::string path) { elementPath_ = std::move(path); }

  // A problem of the element being built, named with the file and the element.
  void Fail(const std::string& message);
  // Once the whole tree exists: the element at path below object (child names joined by '/'),
  // handed to use; a problem of this element when there is none.
  void FindAfterTree(GameObject& object, std::string path, std::string what, std::function<void(GameObject&)> use);
  // Runs the waiting links; the builder calls it when the tree is complete.
  void LinkTree();

  const std::vector<std::string>& errors() const { return errors_; }
  void Adopt(const std::vector<std::string>& errors) { errors_.insert(errors_.end(), errors.begin(), errors.end()); }

 private:
  struct Link {
    GameObject* object;
    std::string path;
    std::string what;
    std::string elementPath;
    std::function<void(GameObject&)> use;
  };
  Engine& engine_;
  std::string file_;
  std::string elementPath_;
  std::vector<Link> links_;
  std::vector<std::string> errors_;
};

struct UiParseContext {
  Engine& engine;
  UiTheme& theme;
  const std::string& file;
};

using UiComponentMaker = std::function<void(GameObject& object, UiBuildScope& scope)>;
// Reads the settings (problems through settings.fail) and returns what builds the component.
using UiComponentParser = std::function<UiComponentMaker(UiComponentSettings& settings, UiParseContext& context)>;

class UiElementKinds {
 public:
  // The engine's kinds, the standard ones registered on first use.
  static UiElementKinds& Of(Engine& engine);

  // Components are added to an element in the order their kinds were registered; registering a
  // key again replaces its parser in place.
  void Register(std::string key, UiComponentParser parser);
  const UiComponentParser* Find(std::string_view key) const;
  std::vector<std::string_view> keys() const;

  // How deeply template copies are being built inside one another: a guard against a template
  // that contains itself.
  int instanceDepth = 0;
  // The build a template copy is made for, which takes over the copy's problems; nullptr when
  // game code asked for the copy.
  UiBuildScope* enclosingScope = nullptr;

 private:
  std::vector<std::pair<std::string, UiComponentParser>> kinds_;
};

// image, text, button, toggle, slider, canvas, canvasGroup, animator: see assets/ui/README.md.
void RegisterStandardUiKinds(UiElementKinds& kinds);
// gridLayout, scrollRect, mask, contentSizeFitter (ui_layout_kinds.cpp); the standard kinds include them.
void RegisterLayoutUiKinds(UiElementKinds& kinds);
// The text field (ui_input_kinds.cpp).
void RegisterInputUiKinds(UiElementKinds& kinds);

}  // namespace cw
