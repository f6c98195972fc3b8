#include "platform/ui/ui_window_loader.hpp"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "platform/engine.hpp"
#include "platform/json/json_value.hpp"
#include "platform/log.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_element_kinds.hpp"
#include "platform/ui/ui_theme.hpp"

namespace cw {
namespace {

// Authored windows are small; past these a file is surely broken, and no build recurses unbounded.
constexpr int kMaxDepth = 32;
constexpr int kMaxElements = 4096;
constexpr std::size_t kMaxChildren = 512;
constexpr std::size_t kMaxTemplates = 256;
constexpr int kMaxInstanceDepth = 8;

constexpr std::string_view CORE_KEYS[] = {"name", "template", "rect", "active", "children", "instance"};

struct RectSpec {
  glm::vec2 anchorMin{0.0f};
  glm::vec2 anchorMax{1.0f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0.0f};
  glm::vec2 size{0.0f};
  glm::vec2 scale{1.0f};

  void ApplyTo(GameObject& object) const {
    auto* rect = object.GetComponent<RectTransform>();
    if (!rect) rect = object.AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    object.transform().SetLocalScale(glm::vec3(scale, 1.0f));
  }
};

struct ElementSpec {
  std::string name;
  std::string path;  // from the window's root, for messages
  std::string instance;
  bool active = true;
  std::optional<RectSpec> rect;
  std::vector<UiComponentMaker> makers;
  std::vector<ElementSpec> children;
};

struct LayoutFile {
  std::optional<ElementSpec> window;
  std::vector<ElementSpec> templates;
};

class Parser {
 public:
  Parser(Engine& engine, std::string file, std::vector<std::string>& errors)
      : engine_(engine), theme_(UiTheme::Of(engine)), kinds_(UiElementKinds::Of(engine)), file_(std::move(file)),
        errors_(errors) {}

  std::optional<LayoutFile> File() {
    auto document = ReadJsonAsset(engine_.assets(), file_);
    // The reader's message names the file already.
    if (!document) return errors_.push_back(document.error()), std::nullopt;
    if (!document->isObject()) return fail("", "a layout file is an object with \"window\" and \"templates\""), std::nullopt;
    for (const auto& [key, value] : document->members()) {
      if (key != "window" && key != "templates") fail("", "unknown key \"" + key + "\"");
    }
    LayoutFile layout;
    const JsonValue templates = (*document)["templates"];
    if (templates.exists() && (!templates.isArray() || templates.size() > kMaxTemplates)) {
      fail("", "\"templates\" is a list of at most 256 elements");
    } else {
      std::set<std::string> names;
      for (const JsonValue& t : templates.elements()) {
        auto spec = element(t, "", "templates", 0, true);
        if (!spec) continue;
        if (!names.insert(spec->name).second) fail(spec->path, "a second template of this name");
        layout.templates.push_back(std::move(*spec));
      }
    }
    if (document->has("window")) layout.window = element((*document)["window"], "", "window", 0, false);
    if (!document->has("window") && !templates.exists()) fail("", "the file has neither \"window\" nor \"templates\"");
    return layout;
  }

 private:
  void fail(const std::string& path, const std::string& message) {
    errors_.push_back(file_ + ": " + (path.empty() ? std::string("(file)") : path) + ": " + message);
  }

  std::optional<ElementSpec> element(const JsonValue& v, const std::string& parentPath, const std::string& slot, int depth,
                                     bool isTemplate) {
    const std::string here = parentPath.empty() ? slot : parentPath + "/" + slot;
    if (!v.isObject()) return fail(here, "an element is an object"), std::nullopt;
    if (depth > kMaxDepth) return fail(here, "elements nest deeper than 32"), std::nullopt;
    if (++elements_ > kMaxElements) {
      if (elements_ == kMaxElements + 1) fail(here, "more than 4096 elements in one file; the rest are left out");
      return std::nullopt;
    }
    const char* nameKey = isTemplate ? "template" : "name";
    const auto name = v[nameKey].as<std::string>();
    if (!name || name->empty() || name->find('/') != std::string::npos) {
      return fail(here, std::string("\"") + nameKey + "\" must be a name without '/'"), std::nullopt;
    }
    ElementSpec spec;
    spec.name = *name;
    spec.path = parentPath.empty() ? (isTemplate ? "template " + *name : *name) : parentPath + "/" + *name;

    for (const auto& [key, value] : v.members()) {
      const bool core = std::find(std::begin(CORE_KEYS), std::end(CORE_KEYS), key) != std::end(CORE_KEYS);
      if (!core && !kinds_.Find(key)) fail(spec.path, "unknown key \"" + key + "\"");
      if (key == (isTemplate ? "name" : "template")) {
        fail(spec.path, isTemplate ? "a template is named by \"template\""
                                   : "\"template\" entries belong in the file's \"templates\" list");
      }
    }
    if (!v["active"].readOptional(spec.active)) fail(spec.path, "\"active\" must be true or false");
    if (v.has("instance")) {
      const auto instance = v["instance"].as<std::string>();
      if (instance && !instance->empty()) {
        spec.instance = *instance;
      } else {
        fail(spec.path, "\"instance\" names a template");
      }
    }
    if (v.has("rect")) spec.rect = rect(v["rect"], spec.path);

    UiParseContext context{engine_, theme_, file_};
    for (std::string_view key : kinds_.keys()) {
      if (!v.has(key)) continue;
      UiComponentSettings settings(v[key], theme_);
      UiComponentMaker maker = (*kinds_.Find(key))(settings, context);
      if (!settings.ok() || !maker) {
        fail(spec.path, std::string(key) + ": " + (settings.ok() ? "cannot be built" : settings.error()));
        continue;
      }
      spec.makers.push_back(std::move(maker));
    }

    const JsonValue children = v["children"];
    if (children.exists() && (!children.isArray() || children.size() > kMaxChildren)) {
      fail(spec.path, "\"children\" is a list of at most 512 elements");
      return spec;
    }
    std::set<std::string> names;
    std::size_t index = 0;
    for (const JsonValue& c : children.elements()) {
      auto child = element(c, spec.path, "children[" + std::to_string(index++) + "]", depth + 1, false);
      if (!child) continue;
      // Paths find the first of two namesakes only, which is never what the author meant.
      if (!names.insert(child->name).second) fail(child->path, "a second child of this name");
      spec.children.push_back(std::move(*child));
    }
    return spec;
  }

  std::optional<RectSpec> rect(const JsonValue& v, const std::string& path) {
    UiComponentSettings s(v, theme_);
    s.allowOnly({"anchor", "anchorMin", "anchorMax", "pivot", "position", "size", "scale"});
    RectSpec r;
    if (s.has("anchor") && (s.has("anchorMin") || s.has("anchorMax"))) s.fail("either \"anchor\" or \"anchorMin\" and \"anchorMax\"");
    if (s.has("anchor")) r.anchorMin = r.anchorMax = s.vec2("anchor", glm::vec2(0.5f));
    r.anchorMin = s.vec2("anchorMin", r.anchorMin);
    r.anchorMax = s.vec2("anchorMax", r.anchorMax);
    r.pivot = s.vec2("pivot", r.pivot);
    r.position = s.vec2("position", r.position);
    r.size = s.vec2("size", r.size);
    r.scale = s.vec2("scale", r.scale);
    for (int axis = 0; axis < 2; ++axis) {
      if (r.anchorMin[axis] == r.anchorMax[axis] && r.size[axis] <= 0.0f) {
        s.fail("an element anchored at a point needs a \"size\" above 0");
      }
    }
    if (!s.ok()) return fail(path, "rect: " + s.error()), std::nullopt;
    return r;
  }

  Engine& engine_;
  UiTheme& theme_;
  UiElementKinds& kinds_;
  std::string file_;
  std::vector<std::string>& errors_;
  int elements_ = 0;
};

class Builder {
 public:
  Builder(Engine& engine, UiBuildScope& scope) : engine_(engine), kinds_(UiElementKinds::Of(engine)), scope_(scope) {}

  GameObject* Build(const ElementSpec& spec, GameObject* parent) {
    scope_.SetElementPath(spec.path);
    GameObject* object = spec.instance.empty() ? nullptr : instantiate(spec, parent);
    if (!object) {
      object = engine_.CreateObject(spec.name, parent);
      spec.rect.value_or(RectSpec{}).ApplyTo(*object);
      finish(spec, *object, false);
    } else {
      finish(spec, *object, true);
    }
    return object;
  }

 private:
  // Components, then children. Inside a template's copy a child named like one of the copy's
  // changes that one, so a file can relabel the button it copied.
  void finish(const ElementSpec& spec, GameObject& object, bool insideCopy) {
    if (insideCopy && spec.rect) spec.rect->ApplyTo(object);
    scope_.SetElementPath(spec.path);
    for (const UiComponentMaker& make : spec.makers) make(object, scope_);
    for (const ElementSpec& child : spec.children) {
      GameObject* existing = insideCopy && child.instance.empty() ? object.FindChild(child.name) : nullptr;
      if (existing) {
        finish(child, *existing, true);
      } else {
        Build(child, &object);
      }
    }
    if (!spec.active) object.SetActive(false);
  }

  GameObject* instantiate(const ElementSpec& spec, GameObject* parent) {
    if (!engine_.templates().Has(spec.instance)) {
      scope_.Fail("instance: no template \"" + spec.instance + "\"");
      return nullptr;
    }
    if (kinds_.instanceDepth >= kMaxInstanceDepth) {
      scope_.Fail("instance: templates nested deeper than 8; does \"" + spec.instance + "\" contain itself?");
      return nullptr;
    }
    ++kinds_.instanceDepth;
    UiBuildScope* const enclosing = std::exchange(kinds_.enclosingScope, &scope_);
    GameObject* object = engine_.Instantiate(spec.instance);
    kinds_.enclosingScope = enclosing;
    --kinds_.instanceDepth;
    scope_.SetElementPath(spec.path);
    if (!object) return nullptr;
    object->SetParent(parent, false);
    object->SetName(spec.name);
    return object;
  }

  Engine& engine_;
  UiElementKinds& kinds_;
  UiBuildScope& scope_;
};

void logAll(const std::vector<std::string>& errors) {
  for (const std::string& error : errors) Log::Write("UI layout: " + error);
}

void registerTemplates(Engine& engine, const std::string& file, std::vector<ElementSpec>& templates) {
  for (ElementSpec& t : templates) {
    auto spec = std::make_shared<const ElementSpec>(std::move(t));
    engine.templates().Register(spec->name, [spec, file](Engine& e) -> GameObject* {
      UiBuildScope scope(e, file);
      GameObject* root = Builder(e, scope).Build(*spec, nullptr);
      scope.LinkTree();
      if (UiBuildScope* enclosing = UiElementKinds::Of(e).enclosingScope) {
        enclosing->Adopt(scope.errors());
      } else {
        logAll(scope.errors());
      }
      return root;
    });
  }
}

}  // namespace

UiWindow BuildUiWindow(Engine& engine, const std::string& assetPath, GameObject* parent) {
  UiWindow window;
  std::optional<LayoutFile> layout = Parser(engine, assetPath, window.errors).File();
  if (layout) {
    registerTemplates(engine, assetPath, layout->templates);
    if (layout->window) {
      UiBuildScope scope(engine, assetPath);
      window.root = Builder(engine, scope).Build(*layout->window, parent);
      scope.LinkTree();
      window.errors.insert(window.errors.end(), scope.errors().begin(), scope.errors().end());
    } else {
      window.errors.push_back(assetPath + ": (file): the file has no window");
    }
  }
  logAll(window.errors);
  return window;
}

std::vector<std::string> RegisterUiTemplates(Engine& engine, const std::string& assetPath) {
  std::vector<std::string> errors;
  if (std::optional<LayoutFile> layout = Parser(engine, assetPath, errors).File()) {
    registerTemplates(engine, assetPath, layout->templates);
  }
  logAll(errors);
  return errors;
}

}  // namespace cw
