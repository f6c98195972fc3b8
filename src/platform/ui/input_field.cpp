/*
 * Edits one line of text through edit_ and mirrors it into a label, a placeholder and a caret
 * object. Pointer events give focus and place the caret, WriteInput turns each frame's presses and
 * typing into edits or the end of editing, and ApplyLayout later scrolls the label and positions
 * the caret. Focus is held both in focused_ and in the engine's shared TextEntry, whose owner
 * pointer says which field the typing belongs to.
 */
#include "platform/ui/input_field.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/ui/font.hpp"
#include "platform/ui/layout_element.hpp"
#include "platform/ui/text_entry.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace cw {

// The rules are public fields that can be changed at any moment, so they are copied into edit_
// before text is assigned or typed.
void InputField::syncRules() {
  edit_.contentType = contentType;
  edit_.characterLimit = characterLimit;
}

void InputField::SetText(const std::string& text) {
  syncRules();
  const bool different = edit_.Assign(DecodeUtf8(text));
  // The label is refreshed even when nothing differs; only the listeners depend on a difference.
  showText();
  if (different) changed();
}

void InputField::SetTextWithoutNotify(const std::string& text) {
  syncRules();
  edit_.Assign(DecodeUtf8(text));
  showText();
}

void InputField::showText() {
  // At once, so whoever reads the labels after a change sees it; the layout pass places them.
  if (textComponent) textComponent->text = EncodeUtf8(edit_.Shown());
  if (placeholder && placeholder->enabled() != edit_.text().empty()) placeholder->SetEnabled(edit_.text().empty());
}

void InputField::SetCaretPosition(int position) {
  // A negative position is raised to 0 first, as the unsigned cast would turn it into a huge one.
  edit_.SetCaret(static_cast<std::size_t>(std::max(position, 0)));
  restartBlink();
}

// The label is updated before the listeners run, so a listener that reads it finds the new text.
void InputField::changed() {
  showText();
  restartBlink();
  callListeners(onValueChanged, text());
}

void InputField::restartBlink() {
  // The clock is reached through the engine, so without a game object the blink start stays as it
  // was.
  if (gameObject()) blinkStart_ = engine().time().unscaledTime();
}

void InputField::ActivateInputField() {
  if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
  restartBlink();
  TextEntry& entry = TextEntryOf(engine());
  entry.active = true;
  // This replaces another field's claim without telling that field; its own later release then
  // finds a different owner and leaves this claim alone.
  entry.owner = this;
  entry.area = ScreenRectOf(*gameObject(), UiSystem::Of(engine()).screenSize());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the listeners run, so a listener that calls this method again returns at once.
  focused_ = false;
  releaseTextEntry();
  callListeners(onEndEdit, text());
}

void InputField::releaseTextEntry() {
  TextEntry* entry = engine().service<TextEntry>();
  if (!entry || entry->owner != this) return;
  entry->active = false;
  entry->owner = nullptr;
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // Quietly: the field may be on its way out, and its listeners with it.
  if (focused_) {
    focused_ = false;
    releaseTextEntry();
  }
  if (caret_ && engine().IsAlive(caretObject_)) caret_->color.a = 0.0f;
}

void InputField::OnPointerDown(const PointerEvent& event) {
  Selectable::OnPointerDown(event);
  // WriteInput reads and clears this flag, so the press has to arrive here before WriteInput runs
  // in that frame; otherwise a press inside a focused field would end its editing.
  pressedHere_ = true;
}

void InputField::OnPointerClick(const PointerEvent& event) {
  if (!IsInteractable()) return;
  ActivateInputField();
  if (!focused_ || !textComponent) return;
  const Font* font = UiSystem::Of(engine()).font();
  if (!font) return;
  const GameObject& textObject = *textComponent->gameObject();
  // Converts screen pixels to canvas units from the text's left edge: pixel 340, edge 300 and
  // scale 2 give 20. The text object is already slid by the scroll, so scroll_ is not added.
  const float x = (event.position.x - ScreenRectOf(textObject, event.screenSize).min.x) /
                  CanvasScaleOf(textObject, event.screenSize);
  const std::vector<float> stops = CaretStops(*font, edit_.Shown(), textComponent->fontSize);
  // The index of the nearest stop is the caret position: with stops 0, 10 and 22, x = 17 picks
  // index 2.
  const auto nearest = std::min_element(stops.begin(), stops.end(),
                                        [x](float a, float b) { return std::abs(a - x) < std::abs(b - x); });
  SetCaretPosition(static_cast<int>(nearest - stops.begin()));
}

void InputField::WriteInput(InputFrame& frame) {
  // A press begun in this frame that did not land here ends the editing.
  bool pressedNow = false;
  const bool mouseDown = !frame.pointerLocked && frame.mouseButtons.test(0);
  if (mouseDown && !mouseWasDown_) pressedNow = true;
  mouseWasDown_ = mouseDown;
  std::vector<int> touches;
  for (const TouchPoint& touch : frame.touches) {
    touches.push_back(touch.id);
    if (std::find(touchesDown_.begin(), touchesDown_.end(), touch.id) == touchesDown_.end()) pressedNow = true;
  }
  touchesDown_ = std::move(touches);
  const bool pressedHere = pressedHere_;
  pressedHere_ = false;

  // Presses are tracked above even without focus, so a button already held when focus arrives is
  // not mistaken for a new press.
  if (!focused_) return;
  if ((pressedNow && !pressedHere) || !IsInteractable()) {
    DeactivateInputField();
    return;
  }
  for (const TypedInput& typed : frame.typing) {
    // Enter or Escape may have ended the editing part way through the frame.
    if (!focused_) break;
    // Key::Count marks an entry that carries text instead of a key.
    if (typed.key != Key::Count) {
      typeKey(typed.key);
      continue;
    }
    if (readOnly) continue;
    syncRules();
    if (edit_.Insert(DecodeUtf8(typed.text))) changed();
  }
}

// A read-only field refuses only the two erasing keys; moving the caret, submitting and leaving
// still work.
void InputField::typeKey(Key key) {
  syncRules();
  switch (key) {
    case Key::Backspace:
      if (!readOnly && edit_.EraseBefore()) changed();
      break;
    case Key::Delete:
      if (!readOnly && edit_.EraseAfter()) changed();
      break;
    case Key::LeftArrow:
      // The caret is unsigned, so stepping left from 0 would wrap around.
      if (edit_.caret() > 0) edit_.SetCaret(edit_.caret() - 1);
      break;
    case Key::RightArrow:
      edit_.SetCaret(edit_.caret() + 1);
      break;
    case Key::Home:
      edit_.SetCaret(0);
      break;
    case Key::End:
      edit_.SetCaret(edit_.text().size());
      break;
    case Key::Return:
      callListeners(onSubmit, text());
      // If a submit listener has already ended the editing, this does nothing and onEndEdit is not
      // called twice.
      DeactivateInputField();
      return;
    case Key::Escape:
      DeactivateInputField();
      return;
    default:
      return;
  }
  restartBlink();
}

void InputField::ApplyLayout(int, const LayoutContext& context) {
  if (!textComponent) return;
  showText();
  const std::u32string shown = edit_.Shown();

  const Font* font = context.ui ? context.ui->font() : nullptr;
  const float fontSize = textComponent->fontSize;
  // There is one stop more than characters, for the caret after the last one. Without a font they
  // are all zero, which keeps the lookups below valid.
  const std::vector<float> stops = font ? CaretStops(*font, shown, fontSize) : std::vector<float>(shown.size() + 1, 0.0f);
  GameObject& textObject = *textComponent->gameObject();
  const GameObject& area = textObject.parent() ? *textObject.parent() : *gameObject();
  const float width = CanvasSizeOf(area, context.screenSize).x;
  const float caretX = stops[std::min(edit_.caret(), stops.size() - 1)];
  const float textWidth = stops.back();

  // Keep the caret in view, and leave no empty room on the right while text is out of sight on the left.
  if (caretX - scroll_ > width - caretWidth) scroll_ = caretX - width + caretWidth;
  if (caretX - scroll_ < 0.0f) scroll_ = caretX;
  // With width 100, caret width 2 and a text of 150, a caret at the end scrolls to 52. Shortening
  // the text to 120 lowers the limit to 22, and a text that fits gives a negative limit, raised to
  // 0.
  scroll_ = std::max(0.0f, std::min(scroll_, textWidth + caretWidth - width));

  // Left-aligned, as wide as the text, slid left by the scroll: the text area's mask cuts it.
  const int row = static_cast<int>(textComponent->alignment) / 3;
  // Anchors run three to a row, so 4 is row 1 and becomes 3, the left anchor of the same row.
  textComponent->alignment = static_cast<TextAnchor>(row * 3);
  if (auto* rect = textObject.GetComponent<RectTransform>()) {
    rect->anchorMin = glm::vec2(0.0f, 0.0f);
    rect->anchorMax = glm::vec2(0.0f, 1.0f);
    rect->pivot = glm::vec2(0.0f, 0.5f);
    rect->anchoredPosition = glm::vec2(-scroll_, 0.0f);
    rect->sizeDelta = glm::vec2(std::max(width, textWidth + caretWidth), 0.0f);
  }
  // Font metrics are in bake-size pixels and are scaled to the label's font size; without a font
  // the font size stands in.
  const float lineHeight = font && font->bakeSize() > 0.0f ? font->lineHeight() * fontSize / font->bakeSize() : fontSize;
  placeCaret(caretX - scroll_, lineHeight, row);

  // The field may have moved since it gained focus, so its screen area is refreshed on each pass.
  if (focused_) {
    if (TextEntry* entry = engine().service<TextEntry>(); entry && entry->owner == this) {
      entry->area = ScreenRectOf(*gameObject(), context.screenSize);
    }
  }
}

void InputField::placeCaret(float x, float lineHeight, int row) {
  GameObject* area = textComponent->gameObject()->parent();
  if (!area) return;
  // Made on first need, and again if the caret object has since been destroyed.
  if (!caret_ || !engine().IsAlive(caretObject_)) {
    // After the text among the area's children, so it draws over the letters.
    caretObject_ = engine().CreateObject("Caret", area);
    caretObject_->AddComponent<RectTransform>();
    caret_ = caretObject_->AddComponent<UiImage>();
    caret_->raycastTarget = false;
  }
  auto* rect = caretObject_->GetComponent<RectTransform>();
  // Rows 0, 1 and 2 anchor the caret at heights 1, 0.5 and 0.
  const float y = 1.0f - static_cast<float>(row) * 0.5f;
  rect->Place({0.0f, y}, {0.0f, y}, {x, 0.0f}, {caretWidth, lineHeight});
  bool lit = focused_;
  if (lit && caretBlinkRate > 0.0f) {
    const double period = 1.0 / caretBlinkRate;
    // The first half of each period is lit, so a restarted blink shows the caret at once. A rate
    // of 0.85 gives a period of about 1.18 seconds.
    lit = std::fmod(engine().time().unscaledTime() - blinkStart_, period) < period * 0.5;
  }
  caret_->color = caretColor;
  if (!lit) caret_->color.a = 0.0f;
}

}  // namespace cw
