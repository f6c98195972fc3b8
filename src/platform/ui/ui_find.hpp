#pragma once
// Finding the elements of a built window by name, for game code that binds behaviour to them.
#include <functional>
#include <string_view>

#include "platform/game_object.hpp"

namespace cw {

class Button;

// The element at a path of child names joined by '/' below root ("Panel/Buttons/Play"),
// inactive ones included; root itself for "". nullptr when a step is missing.
GameObject* FindUiElement(GameObject* root, std::string_view path);

template <class T>
T* FindUiComponent(GameObject* root, std::string_view path) {
  GameObject* element = FindUiElement(root, path);
  return element ? element->GetComponent<T>() : nullptr;
}

// Adds the action to the click listeners of the button at path; false, with a log line naming
// the window and the path, when there is no button there.
bool BindButton(GameObject* root, std::string_view path, std::function<void()> action);

}  // namespace cw
