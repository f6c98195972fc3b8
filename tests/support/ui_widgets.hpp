/*
 * Builds small widget trees under a given parent and returns pointers to the parts a test will
 * drive. Each node comes from UiObject, each text from Label, and the builders then connect the
 * parts through the widgets' public fields. Font sizes are derived from the row or control height,
 * so a widget scales with the size passed in.
 */
#pragma once
// Interface trees for the widget tests and pictures, wired the way a layout file would wire
// them: plain objects, components and the widgets' public fields. Sizes are canvas units, and
// places are bottom-left corners inside the parent.
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/content_size_fitter.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/rect_mask.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"

namespace cw::test {

// Adds the RectTransform at once, which is why the builders use GetComponent<RectTransform>()
// without a null check.
inline GameObject* UiObject(Engine& engine, const std::string& name, GameObject* parent) {
  GameObject* object = engine.CreateObject(name, parent);
  object->AddComponent<RectTransform>();
  return object;
}

// The label is stretched over its parent; callers that want a margin call Stretch again with an
// inset, and those that want another colour overwrite it afterwards.
inline TextLabel* Label(Engine& engine, GameObject* parent, const std::string& text, float size, TextAnchor alignment) {
  GameObject* object = UiObject(engine, "Label", parent);
  object->GetComponent<RectTransform>()->Stretch();
  auto* label = object->AddComponent<TextLabel>();
  label->text = text;
  label->fontSize = size;
  label->alignment = alignment;
  label->color = {0.1f, 0.1f, 0.12f, 1.0f};
  return label;
}

// Plain pointers to the parts of one list; the struct frees nothing. rows[i] is the button
// labelled "Row i".
struct ScrollList {
  GameObject* root = nullptr;
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  std::vector<Button*> rows;
};

// A vertical list of `rows` buttons labelled "Row i", each rowHeight high and as wide as the
// list; the viewport fills the list and masks it.
inline ScrollList BuildScrollList(Engine& engine, GameObject* parent, glm::vec2 corner, glm::vec2 size, int rows,
                                  float rowHeight = 40.0f) {
  ScrollList list;
  list.root = UiObject(engine, "Scroll View", parent);
  list.root->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, corner, size);
  list.root->AddComponent<UiImage>()->color = {0.55f, 0.6f, 0.7f, 1.0f};
  list.scroll = list.root->AddComponent<ScrollRect>();

  GameObject* viewport = UiObject(engine, "Viewport", list.root);
  // The scroll view finds its parts only through these fields, so viewport and content both have
  // to be assigned.
  list.scroll->viewport = viewport->GetComponent<RectTransform>();
  list.scroll->viewport->Stretch();
  viewport->AddComponent<RectMask>();

  GameObject* content = UiObject(engine, "Content", viewport);
  list.content = content->GetComponent<RectTransform>();
  // The anchors span the viewport's full width along its top edge, and the pivot sits on that edge
  // too, so the content grows downwards as its height increases. A sizeDelta of zero adds no width
  // to the anchored span.
  list.content->anchorMin = {0.0f, 1.0f};
  list.content->anchorMax = {1.0f, 1.0f};
  list.content->pivot = {0.5f, 1.0f};
  list.content->sizeDelta = {0.0f, 0.0f};
  list.scroll->content = list.content;
  auto* column = content->AddComponent<VerticalLayoutGroup>();
  column->childControlWidth = true;
  column->childForceExpandWidth = true;
  // The content's height is left to the fitter, following what the column needs: ten rows of 40
  // ask for 400, before any spacing or padding.
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;

  for (int i = 0; i < rows; ++i) {
    GameObject* row = UiObject(engine, "Row " + std::to_string(i), content);
    // Only the height is set here; the width is left to the column, which controls its children's
    // widths.
    row->GetComponent<RectTransform>()->sizeDelta = {0.0f, rowHeight};
    // Even rows get the darker shade and odd rows the lighter one, so neighbouring rows can be
    // told apart in pictures.
    row->AddComponent<UiImage>()->color = i % 2 ? glm::vec4(0.93f, 0.94f, 0.97f, 1.0f) : glm::vec4(0.82f, 0.86f, 0.95f, 1.0f);
    list.rows.push_back(row->AddComponent<Button>());
    // A row 40 high gets text of size 22. The second Stretch replaces the one made in Label to
    // inset the text by 8.
    Label(engine, row, "Row " + std::to_string(i), rowHeight * 0.55f, TextAnchor::MiddleLeft)->gameObject()
        ->GetComponent<RectTransform>()->Stretch(8.0f);
  }
  return list;
}

// A field with a white background, a masked text area inset by 8 and a grey placeholder.
inline InputField* BuildInputField(Engine& engine, GameObject* parent, glm::vec2 corner, glm::vec2 size,
                                   const std::string& placeholderText = "Nickname...") {
  GameObject* root = UiObject(engine, "Input Field", parent);
  root->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, corner, size);
  root->AddComponent<UiImage>()->color = {1.0f, 1.0f, 1.0f, 1.0f};
  auto* field = root->AddComponent<InputField>();
  GameObject* area = UiObject(engine, "Text Area", root);
  area->GetComponent<RectTransform>()->Stretch(8.0f);
  area->AddComponent<RectMask>();
  // Placeholder and typed text share the masked area, size and alignment, so they start at the
  // same place and are clipped alike. A field 40 high gives both a font size of 20.
  field->placeholder = Label(engine, area, placeholderText, size.y * 0.5f, TextAnchor::MiddleLeft);
  // Replaces the near-black colour set by Label, so the hint looks different from typed text.
  field->placeholder->color = {0.5f, 0.5f, 0.55f, 1.0f};
  field->textComponent = Label(engine, area, "", size.y * 0.5f, TextAnchor::MiddleLeft);
  return field;
}

// Builds the closed control with its caption and sets the measures for the list. The caption
// starts as an empty label inset by 10.
inline Dropdown* BuildDropdown(Engine& engine, GameObject* parent, glm::vec2 corner, glm::vec2 size,
                               const std::vector<std::string>& options) {
  GameObject* root = UiObject(engine, "Dropdown", parent);
  root->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, corner, size);
  root->AddComponent<UiImage>()->color = {0.97f, 0.97f, 0.98f, 1.0f};
  auto* dropdown = root->AddComponent<Dropdown>();
  dropdown->captionText = Label(engine, root, "", size.y * 0.5f, TextAnchor::MiddleLeft);
  dropdown->captionText->gameObject()->GetComponent<RectTransform>()->Stretch(10.0f);
  // List items take the height of the closed control and half of it as font size: a control 30
  // high gets items of 30 with text of 15.
  dropdown->itemHeight = size.y;
  dropdown->itemFontSize = size.y * 0.5f;
  dropdown->listColor = {0.9f, 0.92f, 0.96f, 1.0f};
  dropdown->AddOptions(options);
  return dropdown;
}

}  // namespace cw::test
