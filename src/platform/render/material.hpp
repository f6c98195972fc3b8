#pragma once
// How a sub-mesh looks: a texture tinted by a colour, opaque or alpha-blended.
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/texture.hpp"

namespace cw {

struct Material {
  std::shared_ptr<Texture> mainTexture;  // none draws the colour alone
  glm::vec4 color{1.0f};
  // Transparent materials are blended over the opaque scene, after it, without writing depth.
  bool transparent = false;
  // Added to every texture coordinate; scrolling it animates the texture (lava).
  glm::vec2 mainTextureOffset{0.0f};
};

}  // namespace cw
