#pragma once
// One row of a multiplayer match's result list in the finish window: the place with its medal
// colour, the player's skin picture and nickname.
#include <string>

#include <glm/vec4.hpp>

#include "platform/component.hpp"
#include "platform/ui/ui_image.hpp"

namespace cw {

class TextLabel;

class FinishListSlot : public Component {
 public:
  TextLabel* placeText = nullptr;
  UiImage* skinImage = nullptr;
  TextLabel* nicknameText = nullptr;
  glm::vec4 goldColor = rgba(255, 215, 0);
  glm::vec4 silverColor = rgba(219, 228, 235);
  glm::vec4 bronzeColor = rgba(205, 127, 50);
  glm::vec4 normalColor = rgba(255, 255, 255);

  // place counts from 0.
  void SetPlace(int place);
  void SetSkinImage(const Sprite& picture);
  void SetNickName(const std::string& nickName);

 private:
  static constexpr glm::vec4 rgba(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
  }
};

}  // namespace cw
