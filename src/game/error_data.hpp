#pragma once
// The error window, one per scene: it shows one message. Its close button follows its canvas
// group's interactable flag, which the open and close animations set.
#include <string>

#include "game/menu_windows.hpp"
#include "platform/component.hpp"

namespace cw {

class Button;
class TextLabel;

class ErrorData : public Component {
 public:
  TextLabel* errorText = nullptr;
  std::string openAnim = WindowStates::Open;
  std::string closeAnim = WindowStates::Close;
  std::string defaultState = WindowStates::Idle;
  Button* button = nullptr;

  // What its callers do to show an error: the message, input caught, the open animation.
  void Show(const std::string& message);
  // Bound to its button.
  void Close();

 protected:
  void Update() override;
};

// Shows the message in the scene's error window; false when the scene has none.
bool ShowError(Engine& engine, const std::string& message);

// The error window of its layout file under parent, its message and close button bound.
// nullptr, with the loader's log lines, when the file builds nothing.
ErrorData* BuildErrorWindow(Engine& engine, GameObject* parent = nullptr);

}  // namespace cw
