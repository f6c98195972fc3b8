#pragma once
// The countdown panel of the local player's interface in a multiplayer match: "Wait for All
// Players" from the spawn until the match starts, then the countdown the match controller hears.
#include <string>

#include <glm/vec4.hpp>

#include "platform/component.hpp"

namespace cw {

class Animator;
class TextLabel;

// Countdown messages of the match controllers: 4, 3, 2, 1 show "3", "2", "1", "Start!"; 0 starts.
namespace CountdownMessages {
inline constexpr int NONE = 10;
inline constexpr int GO = 0;
}  // namespace CountdownMessages

class StartGamePanel : public Component {
 public:
  int messageID = CountdownMessages::NONE;
  Animator* animatorTimer = nullptr;
  TextLabel* timerText = nullptr;
  glm::vec4 _numbersColor = rgba(255, 179, 18, 255);
  glm::vec4 _startColor = rgba(255, 104, 0, 255);
  glm::vec4 _waitColor = rgba(143, 248, 255, 255);

  static constexpr const char* TEXT_NORMAL = "StartPanelTextAnimationNormal";
  static constexpr const char* TEXT_ANIMATE = "TimerAnimation";
  static constexpr const char* WAIT_TEXT = "Wait for All Players";

  void OpenWindow();
  void SetTimer(int message);
  void CloseWindow();
  void ChangeAnimationState(const std::string& newState);

  // The text a countdown message shows; empty for a value that changes nothing.
  static std::string TextFor(int message);

 private:
  static constexpr glm::vec4 rgba(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
  }
};

}  // namespace cw
