/*
 * Keeps a chosen index, its caption and an open list in step. A click builds the list, whose items
 * call back into choose, which sets the value and then closes the list. Disabling the control
 * closes it too.
 */
#include "platform/ui/dropdown.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/ui/text_label.hpp"

namespace cw {

int Dropdown::clamped(int value) const {
  if (options.empty()) return 0;
  // With three options, 7 becomes 2 and -1 becomes 0.
  return std::clamp(value, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int value) {
  const int chosen = clamped(value);
  const bool change = chosen != value_;
  value_ = chosen;
  RefreshShownValue();
  // Listeners run last, so they already see the new value and caption.
  if (change) callListeners(onValueChanged, chosen);
}

void Dropdown::SetValueWithoutNotify(int value) {
  value_ = clamped(value);
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<DropdownOption>& added) {
  options.insert(options.end(), added.begin(), added.end());
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) options.push_back({text, std::nullopt});
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // Clamped again because options is public and may have shrunk since value_ was set.
  const DropdownOption* shown = options.empty() ? nullptr : &options[static_cast<std::size_t>(clamped(value_))];
  if (captionText) captionText->text = shown ? shown->text : std::string();
  if (captionImage) {
    const bool pictured = shown && shown->image;
    if (pictured) captionImage->sprite = *shown->image;
    captionImage->SetEnabled(pictured);
  }
}

// The list can be destroyed from elsewhere, so the pointer alone does not prove it is open.
bool Dropdown::IsExpanded() const { return list_ && gameObject() && engine().IsAlive(list_); }

void Dropdown::Show() {
  if (IsExpanded() || !isActiveAndEnabled() || !IsInteractable()) return;
  list_ = BuildDropdownList(*this, [this](int index) { choose(index); });
}

void Dropdown::Hide() {
  if (IsExpanded()) engine().Destroy(list_);
  list_ = nullptr;
}

void Dropdown::choose(int index) {
  // Listeners run while the list is still open.
  SetValue(index);
  Hide();
}

void Dropdown::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) Show();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

}  // namespace cw
