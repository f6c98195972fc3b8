#pragma once
// The placing list's picture of each skin, made from the skin's own colours: the room's player
// rows show a player by the same head and shirt, so a racer is told apart the same way in both.
#include <vector>

#include "platform/ui/ui_image.hpp"

namespace cw {

struct CharacterModelData;

// One per skin, in skin order: a little blocky figure, the head over the shirt.
std::vector<Sprite> SkinPictures(const CharacterModelData& data);

}  // namespace cw
