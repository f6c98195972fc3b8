#pragma once
// A drop-down choice: the caption shows the chosen option; a click opens the list of options
// over everything else (a canvas of its own at listSortOrder), scrolling when it is taller
// than listMaxHeight. Clicking an option chooses it and closes the list; clicking anywhere
// else only closes it. The list opens below the drop-down, or above it where there is no
// room below.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/ui/selectable.hpp"
#include "platform/ui/ui_image.hpp"

namespace cw {

class GameObject;
class TextLabel;

struct DropdownOption {
  std::string text;
  // Shown left of the text, in the list and in the caption; set even when a headless run
  // could not load the picture, so the list is built the same.
  std::optional<Sprite> image;
};

class Dropdown : public Selectable {
 public:
  TextLabel* captionText = nullptr;
  // Shows the chosen option's picture; switched off for options without one.
  UiImage* captionImage = nullptr;
  std::vector<DropdownOption> options;

  // The list's look, in canvas units.
  float itemHeight = 40.0f;
  float listMaxHeight = 240.0f;
  float listPadding = 4.0f;
  float itemFontSize = 24.0f;
  float itemTextInset = 10.0f;
  Sprite listSprite;
  glm::vec4 listColor{1.0f};
  glm::vec4 itemColor{1.0f, 1.0f, 1.0f, 0.0f};
  glm::vec4 chosenItemColor{0.8f, 0.87f, 1.0f, 1.0f};
  glm::vec4 itemTextColor{0.1f, 0.1f, 0.12f, 1.0f};
  int listSortOrder = 30000;

  // The chosen index, whenever it changes by a click or SetValue.
  std::vector<std::function<void(int)>> onValueChanged;

  // The chosen index; 0 when there are no options.
  int value() const { return value_; }
  // Clamped to the options; listeners hear only a real change. Either way the caption follows.
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  // Empties the list; the value goes back to 0 without telling anyone.
  void ClearOptions();
  void AddOptions(const std::vector<DropdownOption>& added);
  void AddOptions(const std::vector<std::string>& texts);
  // Shows the chosen option in the caption: after changing the options by hand.
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const;
  // The open list's root object, or nullptr.
  GameObject* list() const { return IsExpanded() ? list_ : nullptr; }

  void OnPointerClick(const PointerEvent& event) override;

 protected:
  void Start() override { RefreshShownValue(); }
  void OnDisable() override;

 private:
  void choose(int index);
  int clamped(int value) const;

  int value_ = 0;
  GameObject* list_ = nullptr;
};

// Builds the open list of the drop-down under its object; dropdown_list.cpp.
GameObject* BuildDropdownList(Dropdown& dropdown, const std::function<void(int)>& choose);

}  // namespace cw
