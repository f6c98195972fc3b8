/*
 * Runs one label and its animator through the waiting text and the countdown steps. messageID
 * remembers the last message, so that SetTimer can drop repeats, and CloseWindow clears it for the
 * next countdown.
 */
#include "game/start_game_panel.hpp"

#include "platform/anim/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/text_label.hpp"

namespace cw {

std::string StartGamePanel::TextFor(int message) {
  switch (message) {
    case 4: return "3";
    case 3: return "2";
    case 2: return "1";
    case 1: return "Start!";
    default: return {};
  }
}

void StartGamePanel::OpenWindow() {
  if (timerText) {
    timerText->text = WAIT_TEXT;
    timerText->color = _waitColor;
  }
  gameObject()->SetActive(true);
}

void StartGamePanel::SetTimer(int message) {
  // The controller may repeat a message; only a new one restarts the number's animation.
  if (message == messageID) return;
  messageID = message;
  const std::string text = TextFor(message);
  // Messages without text, such as 0, leave the label as it was, though messageID has already
  // taken the new value.
  if (text.empty()) return;
  if (timerText) {
    timerText->text = text;
    timerText->color = message == 1 ? _startColor : _numbersColor;
  }
  if (animatorTimer && animatorTimer->HasState(TEXT_ANIMATE)) animatorTimer->Play(TEXT_ANIMATE);
}

void StartGamePanel::CloseWindow() {
  // Without this reset, a later countdown starting with the message last seen would have it
  // dropped as a repeat.
  messageID = CountdownMessages::NONE;
  ChangeAnimationState(TEXT_NORMAL);
  gameObject()->SetActive(false);
}

void StartGamePanel::ChangeAnimationState(const std::string& newState) {
  if (animatorTimer && animatorTimer->HasState(newState)) animatorTimer->Play(newState);
}

}  // namespace cw
