#pragma once
// A skin told at a glance in a menu row: a little figure whose body takes the skin's shirt and
// whose head takes the last thing on its head (a hat or a helmet when it has one).
#include <vector>

#include <glm/vec4.hpp>

namespace cw {

class UiImage;
struct CharacterModelData;
struct CharacterSkin;

struct SkinSwatch {
  glm::vec4 body{1.0f};
  glm::vec4 head{1.0f};
};

SkinSwatch SwatchOf(const CharacterSkin& skin);
// One per skin, in skin order.
std::vector<SkinSwatch> SwatchesOf(const CharacterModelData& data);
// Either image may be missing.
void PaintSwatch(const SkinSwatch& swatch, UiImage* body, UiImage* head);

}  // namespace cw
