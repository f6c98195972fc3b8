/*
 * Fills in one result row; a setter does nothing when its label or image is not bound.
 */
#include "game/finish_list_slot.hpp"

#include "platform/ui/text_label.hpp"

namespace cw {

void FinishListSlot::SetPlace(int place) {
  if (!placeText) return;
  // Place 0 reads "# 1" in gold, while place 3 reads "# 4" in the normal colour.
  placeText->text = "# " + std::to_string(place + 1);
  switch (place) {
    case 0: placeText->color = goldColor; break;
    case 1: placeText->color = silverColor; break;
    case 2: placeText->color = bronzeColor; break;
    default: placeText->color = normalColor; break;
  }
}

void FinishListSlot::SetSkinImage(const Sprite& picture) {
  if (skinImage) skinImage->sprite = picture;
}

void FinishListSlot::SetNickName(const std::string& nickName) {
  if (nicknameText) nicknameText->text = nickName;
}

}  // namespace cw
