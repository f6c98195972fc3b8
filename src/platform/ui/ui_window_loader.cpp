/*
 * Builds scene objects from a JSON layout file in two passes. Parser turns the file into
 * ElementPlan trees, checking keys, names and limits and collecting messages; Builder then walks a
 * plan, creates or copies an object, applies rect and components and goes on to the children.
 * Templates are registered as functions that run a Builder over a kept plan, so one build can
 * start another inside it; the nesting depth and the scope that takes over inner messages live in
 * UiElementKinds, which those builds share. Templates must be registered before the window is
 * built, since an element looks up the one it names.
 */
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

struct RectPlan {
  glm::vec2 anchorMin{0.0f};
  glm::vec2 anchorMax{1.0f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0.0f};
  glm::vec2 size{0.0f};
  glm::vec2 scale{1.0f};

  // A template's copy already has a RectTransform, which is changed in place. All six values are
  // written, so a copy's rect that gives only a position also sets anchors, pivot, size and scale
  // to the defaults above.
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

// What the file says to build, read and checked once; every copy of a template is built from it.
struct ElementPlan {
  std::string name;
  std::string path;  // from the window's root, for messages
  std::string instance;
  bool active = true;
  // Empty when the file has no rect or a rejected one; a new object then gets the defaults, while
  // a template's copy keeps the rect it came with.
  std::optional<RectPlan> rect;
  std::vector<UiComponentMaker> makers;
  std::vector<ElementPlan> children;
};

struct LayoutFile {
  std::optional<ElementPlan> window;
  std::vector<ElementPlan> templates;
};

class Parser {
 public:
  Parser(Engine& engine, std::string file, std::vector<std::string>& errors)
      : engine_(engine), theme_(UiTheme::Of(engine)), kinds_(UiElementKinds::Of(engine)), file_(std::move(file)),
        errors_(errors) {}

  // Returns nothing only when the file cannot be read or its root is no object. Later problems go
  // to errors_ and leave a partial layout, so one bad template does not cost the window.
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
        auto plan = element(t, "", "templates", 0, true);
        if (!plan) continue;
        if (!names.insert(plan->name).second) fail(plan->path, "a second template of this name");
        layout.templates.push_back(std::move(*plan));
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

  // Reads one element and, by recursion, what is below it. An empty result makes the caller leave
  // out the sub-tree; a fault in a key, component or rect is reported and the element is kept.
  // Only direct entries of "templates" pass isTemplate as true: their children are ordinary
  // elements.
  std::optional<ElementPlan> element(const JsonValue& v, const std::string& parentPath, const std::string& slot, int depth,
                                     bool isTemplate) {
    // The name is not known yet, so early messages use the position, as in "Menu/children[2]";
    // once it is read, plan.path becomes "Menu/Play".
    const std::string here = parentPath.empty() ? slot : parentPath + "/" + slot;
    if (!v.isObject()) return fail(here, "an element is an object"), std::nullopt;
    if (depth > kMaxDepth) return fail(here, "elements nest deeper than 32"), std::nullopt;
    // Templates and window share this count. The 4096th element still passes, the 4097th writes
    // the one message, and later ones are dropped silently, which keeps a huge file from flooding
    // the log.
    if (++elements_ > kMaxElements) {
      if (elements_ == kMaxElements + 1) fail(here, "more than 4096 elements in one file; the rest are left out");
      return std::nullopt;
    }
    const char* nameKey = isTemplate ? "template" : "name";
    const auto name = v[nameKey].as<std::string>();
    if (!name || name->empty() || name->find('/') != std::string::npos) {
      return fail(here, std::string("\"") + nameKey + "\" must be a name without '/'"), std::nullopt;
    }
    ElementPlan plan;
    plan.name = *name;
    plan.path = parentPath.empty() ? (isTemplate ? "template " + *name : *name) : parentPath + "/" + *name;

    for (const auto& [key, value] : v.members()) {
      const bool core = std::find(std::begin(CORE_KEYS), std::end(CORE_KEYS), key) != std::end(CORE_KEYS);
      if (!core && !kinds_.Find(key)) fail(plan.path, "unknown key \"" + key + "\"");
      if (key == (isTemplate ? "name" : "template")) {
        fail(plan.path, isTemplate ? "a template is named by \"template\""
                                   : "\"template\" entries belong in the file's \"templates\" list");
      }
    }
    if (!v["active"].readOptional(plan.active)) fail(plan.path, "\"active\" must be true or false");
    if (v.has("instance")) {
      const auto instance = v["instance"].as<std::string>();
      if (instance && !instance->empty()) {
        plan.instance = *instance;
      } else {
        fail(plan.path, "\"instance\" names a template");
      }
    }
    if (v.has("rect")) plan.rect = rect(v["rect"], plan.path);

    UiParseContext context{engine_, theme_, file_};
    // Goes through the registered kinds, not the file's keys, so makers run in registry order
    // however the author ordered the keys.
    for (std::string_view key : kinds_.keys()) {
      if (!v.has(key)) continue;
      UiComponentSettings settings(v[key], theme_);
      UiComponentMaker maker = (*kinds_.Find(key))(settings, context);
      if (!settings.ok() || !maker) {
        fail(plan.path, std::string(key) + ": " + (settings.ok() ? "cannot be built" : settings.error()));
        continue;
      }
      plan.makers.push_back(std::move(maker));
    }

    const JsonValue children = v["children"];
    if (children.exists() && (!children.isArray() || children.size() > kMaxChildren)) {
      fail(plan.path, "\"children\" is a list of at most 512 elements");
      return plan;
    }
    std::set<std::string> names;
    std::size_t index = 0;
    for (const JsonValue& c : children.elements()) {
      auto child = element(c, plan.path, "children[" + std::to_string(index++) + "]", depth + 1, false);
      if (!child) continue;
      // Paths find the first of two namesakes only, which is never what the author meant.
      if (!names.insert(child->name).second) fail(child->path, "a second child of this name");
      plan.children.push_back(std::move(*child));
    }
    return plan;
  }

  std::optional<RectPlan> rect(const JsonValue& v, const std::string& path) {
    UiComponentSettings s(v, theme_);
    s.allowOnly({"anchor", "anchorMin", "anchorMax", "pivot", "position", "size", "scale"});
    RectPlan r;
    if (s.has("anchor") && (s.has("anchorMin") || s.has("anchorMax"))) s.fail("either \"anchor\" or \"anchorMin\" and \"anchorMax\"");
    if (s.has("anchor")) r.anchorMin = r.anchorMax = s.vec2("anchor", glm::vec2(0.5f));
    r.anchorMin = s.vec2("anchorMin", r.anchorMin);
    r.anchorMax = s.vec2("anchorMax", r.anchorMax);
    r.pivot = s.vec2("pivot", r.pivot);
    r.position = s.vec2("position", r.position);
    r.size = s.vec2("size", r.size);
    r.scale = s.vec2("scale", r.scale);
    // Checked per axis. Anchors [0, 0.5] and [1, 0.5] with size [0, 40] pass: x spans 0 to 1 and
    // may have size 0, y sits at 0.5 and has 40. With size [0, 0] the y axis fails.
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

  // Copies the named template or creates a plain object. When the copy is refused, the reason is
  // already in the scope and a plain object takes its place, so the element's components and
  // children are still built.
  GameObject* Build(const ElementPlan& plan, GameObject* parent) {
    scope_.SetElementPath(plan.path);
    GameObject* object = plan.instance.empty() ? nullptr : instantiate(plan, parent);
    if (!object) {
      object = engine_.CreateObject(plan.name, parent);
      plan.rect.value_or(RectPlan{}).ApplyTo(*object);
      finish(plan, *object, false);
    } else {
      finish(plan, *object, true);
    }
    return object;
  }

 private:
  // Components, then children. Inside a template's copy a child named like one of the copy's
  // changes that one, so a file can relabel the button it copied.
  void finish(const ElementPlan& plan, GameObject& object, bool insideCopy) {
    if (insideCopy && plan.rect) plan.rect->ApplyTo(object);
    scope_.SetElementPath(plan.path);
    for (const UiComponentMaker& make : plan.makers) make(object, scope_);
    for (const ElementPlan& child : plan.children) {
      // A child that itself names a template is added as a new object, even if the copy holds one
      // of that name.
      GameObject* existing = insideCopy && child.instance.empty() ? object.FindChild(child.name) : nullptr;
      if (existing) {
        finish(child, *existing, true);
      } else {
        Build(child, &object);
      }
    }
    // Only switches off: a missing "active" leaves the plan at true, so the two look alike here
    // and a copy stays as its template left it.
    if (!plan.active) object.SetActive(false);
  }

  GameObject* instantiate(const ElementPlan& plan, GameObject* parent) {
    if (!engine_.templates().Has(plan.instance)) {
      scope_.Fail("instance: no template \"" + plan.instance + "\"");
      return nullptr;
    }
    // The counter sits in kinds_ because a nested template runs in a Builder of its own. A
    // template containing itself is copied at counts 0 to 7; the ninth request sees 8 and is
    // refused, and Build puts a plain object there.
    if (kinds_.instanceDepth >= kMaxInstanceDepth) {
      scope_.Fail("instance: templates nested deeper than 8; does \"" + plan.instance + "\" contain itself?");
      return nullptr;
    }
    ++kinds_.instanceDepth;
    // While Instantiate runs, the template's function finds this scope and hands its messages to
    // it. The previous value is put back afterwards, so an outer build keeps its own scope and a
    // later copy made by game code does not report into this one.
    UiBuildScope* const enclosing = std::exchange(kinds_.enclosingScope, &scope_);
    GameObject* object = engine_.Instantiate(plan.instance);
    kinds_.enclosingScope = enclosing;
    --kinds_.instanceDepth;
    scope_.SetElementPath(plan.path);
    if (!object) return nullptr;
    object->SetParent(parent, false);
    object->SetName(plan.name);
    return object;
  }

  Engine& engine_;
  UiElementKinds& kinds_;
  UiBuildScope& scope_;
};

void logAll(const std::vector<std::string>& errors) {
  for (const std::string& error : errors) Log::Write("UI layout: " + error);
}

// Moves the plans into shared ownership: the registered function may run long after the layout is
// gone, and each copy reads the same unchanged plan.
void registerTemplates(Engine& engine, const std::string& file, std::vector<ElementPlan>& templates) {
  for (ElementPlan& t : templates) {
    auto plan = std::make_shared<const ElementPlan>(std::move(t));
    engine.templates().Register(plan->name, [plan, file](Engine& e) -> GameObject* {
      UiBuildScope scope(e, file);
      GameObject* root = Builder(e, scope).Build(*plan, nullptr);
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
    // Comes first because the window may copy templates from its own file. They are registered
    // even if the file turns out to have no window.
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

// A window in the file is parsed and its problems are reported, but it is not built.
std::vector<std::string> RegisterUiTemplates(Engine& engine, const std::string& assetPath) {
  std::vector<std::string> errors;
  if (std::optional<LayoutFile> layout = Parser(engine, assetPath, errors).File()) {
    registerTemplates(engine, assetPath, layout->templates);
  }
  logAll(errors);
  return errors;
}

}  // namespace cw
