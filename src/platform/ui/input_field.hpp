#pragma once
// A one-line text field. A click focuses it (and puts the caret where it landed); a press
// anywhere else, Enter (which submits) or Escape ends the editing. While focused it asks the
// system for typed text (text_entry.hpp: the window starts SDL text input, and a phone shows
// its keyboard) and reads each frame's typing: text, Backspace, Delete, Left, Right, Home and
// End; Control+V arrives as the clipboard's text. The caret blinks at its place, and a text
// longer than the field slides left to keep the caret in view.
//
// Build it as: the field's object with its background picture and this component; a child
// "text area" inset by the margins, carrying a RectMask; in it the placeholder label and the
// text label. The field places the text label in the text area itself (left-aligned, as wide
// as the text) and adds the caret there.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/input.hpp"
#include "platform/ui/layout_controller.hpp"
#include "platform/ui/pointer_handler.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text_edit.hpp"

namespace cw {

class TextLabel;
class UiImage;

class InputField : public Selectable, public InputWriter, public LayoutController {
 public:
  using Listener = std::function<void(const std::string&)>;

  // Shows the text; its size and alignment row are kept, the rest is the field's.
  TextLabel* textComponent = nullptr;
  // Shown while the text is empty, with its own words ("Nickname...").
  TextLabel* placeholder = nullptr;
  ContentType contentType = ContentType::Standard;
  // Most characters (code points); 0 for no limit.
  int characterLimit = 0;
  bool readOnly = false;
  // Blinks per second; 0 keeps the caret lit.
  float caretBlinkRate = 0.85f;
  // Canvas units.
  float caretWidth = 2.0f;
  glm::vec4 caretColor{0.2f, 0.2f, 0.2f, 1.0f};

  // Each change of the text, by typing or by SetText.
  std::vector<Listener> onValueChanged;
  // The editing ended: Enter, Escape, a press elsewhere or DeactivateInputField.
  std::vector<Listener> onEndEdit;
  // Enter was pressed; onEndEdit follows.
  std::vector<Listener> onSubmit;

  std::string text() const { return EncodeUtf8(edit_.text()); }
  // What the content type and the limit allow of it; listeners hear a real change.
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);
  // In code points from the start.
  int caretPosition() const { return static_cast<int>(edit_.caret()); }
  void SetCaretPosition(int position);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // The caret object (made on first use), for tests and themes.
  UiImage* caret() const { return caret_; }

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerClick(const PointerEvent& event) override;
  void WriteInput(InputFrame& frame) override;
  Phase layoutPhase() const override { return Phase::Settle; }
  void ApplyLayout(int axis, const LayoutContext& context) override;

 protected:
  void OnDisable() override;

 private:
  void syncRules();
  void changed();
  void showText();
  void typeKey(Key key);
  void restartBlink();
  void releaseTextEntry();
  void placeCaret(float x, float lineHeight, int row);

  TextEdit edit_;
  UiImage* caret_ = nullptr;
  GameObject* caretObject_ = nullptr;
  bool focused_ = false;
  bool pressedHere_ = false;
  bool mouseWasDown_ = false;
  std::vector<int> touchesDown_;
  float scroll_ = 0.0f;  // canvas units the text is slid left
  double blinkStart_ = 0.0;
};

}  // namespace cw
