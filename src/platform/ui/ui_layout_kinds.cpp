// The layout components a layout file may use: a grid that places its children, a scroll view
// with its masked viewport, and a fitter that grows a list's content with its rows. Each is one
// registration of the same shape as the standard kinds; a maker sets only what the file gave.
#include <optional>
#include <string>

#include "platform/engine.hpp"
#include "platform/ui/content_size_fitter.hpp"
#include "platform/ui/grid_layout_group.hpp"
#include "platform/ui/rect_mask.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/ui_element_kinds.hpp"

namespace cw {
namespace {

// Reuses a component the object already has, so applying a maker to it does not add a second one.
template <class T>
T* getOrAdd(GameObject& object) {
  if (T* existing = object.GetComponent<T>()) return existing;
  return object.AddComponent<T>();
}

template <class Field, class Value>
void put(Field& field, const std::optional<Value>& value) {
  if (value) field = *value;
}

// Returns nullopt when the key is absent, so the grid keeps its own alignment; the UpperLeft
// handed to choice is not a default for a missing key.
std::optional<TextAnchor> alignment(UiComponentSettings& s, std::string_view key) {
  if (!s.has(key)) return std::nullopt;
  return s.choice<TextAnchor>(key, TextAnchor::UpperLeft,
                              {{"upperLeft", TextAnchor::UpperLeft}, {"upperCenter", TextAnchor::UpperCenter},
                               {"upperRight", TextAnchor::UpperRight}, {"middleLeft", TextAnchor::MiddleLeft},
                               {"middleCenter", TextAnchor::MiddleCenter}, {"middleRight", TextAnchor::MiddleRight},
                               {"lowerLeft", TextAnchor::LowerLeft}, {"lowerCenter", TextAnchor::LowerCenter},
                               {"lowerRight", TextAnchor::LowerRight}});
}

// [left, right, top, bottom], canvas units.
std::optional<RectOffset> padding(UiComponentSettings& s) {
  if (!s.has("padding")) return std::nullopt;
  const glm::vec4 p = s.vec4("padding", glm::vec4(0.0f), 0.0f, 10000.0f);
  // The values go in by position, so [10, 20, 5, 0] means left 10, right 20, top 5, bottom 0.
  // Reordering RectOffset's members would swap sides without a compile error.
  return RectOffset{p.x, p.y, p.z, p.w};
}

// Reads the grid settings into optionals and checks them here, while the file is parsed, so a
// problem is reported once and not again with each copy built. The maker then just copies values.
UiComponentMaker parseGridLayout(UiComponentSettings& s, UiParseContext&) {
  s.allowOnly({"cellSize", "spacing", "padding", "childAlignment", "startCorner", "startAxis", "columns", "rows"});
  // The chain below tests columns first, so with both present rows is not read.
  if (s.has("columns") && s.has("rows")) s.fail("either \"columns\" or \"rows\", not both");
  std::optional<glm::vec2> cellSize;
  if (s.has("cellSize")) {
    cellSize = s.vec2("cellSize", glm::vec2(100.0f));
    // Either axis at or below zero is reported, so [100, 0] fails although its width is fine.
    if (cellSize->x <= 0.0f || cellSize->y <= 0.0f) s.fail("\"cellSize\" must be above [0, 0]");
  }
  const std::optional<glm::vec2> spacing = s.has("spacing") ? std::optional(s.vec2("spacing", glm::vec2(0.0f))) : std::nullopt;
  const std::optional<RectOffset> pad = padding(s);
  const std::optional<TextAnchor> align = alignment(s, "childAlignment");
  using G = GridLayoutGroup;
  const std::optional<G::Corner> corner =
      s.has("startCorner") ? std::optional(s.choice<G::Corner>("startCorner", G::Corner::UpperLeft,
                                                               {{"upperLeft", G::Corner::UpperLeft},
                                                                {"upperRight", G::Corner::UpperRight},
                                                                {"lowerLeft", G::Corner::LowerLeft},
                                                                {"lowerRight", G::Corner::LowerRight}}))
                           : std::nullopt;
  const std::optional<G::Axis> axis =
      s.has("startAxis") ? std::optional(s.choice<G::Axis>("startAxis", G::Axis::Horizontal,
                                                           {{"horizontal", G::Axis::Horizontal}, {"vertical", G::Axis::Vertical}}))
                         : std::nullopt;
  // A fixed count of columns or rows; neither: as many as fit.
  std::optional<G::Constraint> constraint;
  // Set together with constraint: "columns": 3 gives FixedColumnCount and 3. With neither key both
  // stay empty and the grid keeps what it had.
  std::optional<int> count;
  if (s.has("columns")) {
    constraint = G::Constraint::FixedColumnCount;
    count = s.integer("columns", 1, 1, 512);
  } else if (s.has("rows")) {
    constraint = G::Constraint::FixedRowCount;
    count = s.integer("rows", 1, 1, 512);
  }
  // Captures the optionals by value, because the maker is kept and run after this call has
  // returned.
  return [=](GameObject& object, UiBuildScope&) {
    auto* grid = getOrAdd<GridLayoutGroup>(object);
    put(grid->cellSize, cellSize);
    put(grid->spacing, spacing);
    put(grid->padding, pad);
    put(grid->childAlignment, align);
    put(grid->startCorner, corner);
    put(grid->startAxis, axis);
    put(grid->constraint, constraint);
    put(grid->constraintCount, count);
  };
}

// A scroll view refers to two other elements, its content and viewport, named by paths below its
// own object. They may not exist yet when the maker runs, so it sets the plain values at once and
// queues the two references for LinkTree.
UiComponentMaker parseScrollRect(UiComponentSettings& s, UiParseContext&) {
  s.allowOnly({"content", "viewport", "horizontal", "vertical", "scrollSensitivity"});
  const std::string content = s.text("content");
  const std::string viewport = s.text("viewport");
  // Reported at load because link skips an empty path silently. An empty viewport is accepted and
  // leaves ScrollRect::viewport untouched.
  if (content.empty()) s.fail("\"content\" names the element that scrolls");
  const std::optional<bool> horizontal = s.has("horizontal") ? std::optional(s.flag("horizontal", false)) : std::nullopt;
  const std::optional<bool> vertical = s.has("vertical") ? std::optional(s.flag("vertical", true)) : std::nullopt;
  const std::optional<float> sensitivity =
      s.has("scrollSensitivity") ? std::optional(s.number("scrollSensitivity", 40.0f, 0.0f, 10000.0f)) : std::nullopt;
  return [=](GameObject& object, UiBuildScope& scope) {
    auto* scroll = getOrAdd<ScrollRect>(object);
    put(scroll->horizontal, horizontal);
    put(scroll->vertical, vertical);
    put(scroll->scrollSensitivity, sensitivity);
    // The pointer to member lets one lambda fill either content or viewport.
    const auto link = [&](const std::string& path, const char* what, RectTransform* ScrollRect::*field) {
      if (path.empty()) return;
      // LinkTree calls this after link has returned, so everything but scope is copied. scope must
      // outlive the LinkTree call; it also holds the queue this function waits in.
      scope.FindAfterTree(object, path, what, [&scope, scroll, field, what](GameObject& part) {
        if (auto* rect = part.GetComponent<RectTransform>()) {
          scroll->*field = rect;
        } else {
          // A path that leads nowhere is reported by LinkTree; this covers an element that exists
          // but has no RectTransform.
          scope.Fail(std::string(what) + ": the element has no rect");
        }
      });
    };
    link(content, "scrollRect.content", &ScrollRect::content);
    link(viewport, "scrollRect.viewport", &ScrollRect::viewport);
  };
}

UiComponentMaker parseMask(UiComponentSettings& s, UiParseContext&) {
  s.allowOnly({});
  // There are no settings to carry over, so the maker captures nothing and just makes sure a
  // RectMask is present.
  return [](GameObject& object, UiBuildScope&) { getOrAdd<RectMask>(object); };
}

UiComponentMaker parseContentSizeFitter(UiComponentSettings& s, UiParseContext&) {
  s.allowOnly({"horizontal", "vertical"});
  using Fit = ContentSizeFitter::FitMode;
  // Both axes share this reader. An absent axis gives nullopt and keeps the fitter's mode, while
  // writing "unconstrained" sets that mode explicitly.
  const auto mode = [&](std::string_view key) -> std::optional<Fit> {
    if (!s.has(key)) return std::nullopt;
    return s.choice<Fit>(key, Fit::Unconstrained,
                         {{"unconstrained", Fit::Unconstrained}, {"min", Fit::MinSize}, {"preferred", Fit::PreferredSize}});
  };
  const std::optional<Fit> horizontal = mode("horizontal");
  const std::optional<Fit> vertical = mode("vertical");
  return [=](GameObject& object, UiBuildScope&) {
    auto* fitter = getOrAdd<ContentSizeFitter>(object);
    put(fitter->horizontalFit, horizontal);
    put(fitter->verticalFit, vertical);
  };
}

}  // namespace

// Register keeps this order for new keys and components join an element in it, so a grid is added
// before a fitter on the same object.
void RegisterLayoutUiKinds(UiElementKinds& kinds) {
  kinds.Register("gridLayout", parseGridLayout);
  kinds.Register("scrollRect", parseScrollRect);
  kinds.Register("mask", parseMask);
  kinds.Register("contentSizeFitter", parseContentSizeFitter);
}

}  // namespace cw
