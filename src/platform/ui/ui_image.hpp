#pragma once
// A picture of the interface: a sprite tinted by the colour, whole or partly filled (bars,
// cooldown circles). Named apart from Image, the engine's block of pixels.
#include <memory>
#include <string>

#include "platform/render/texture.hpp"
#include "platform/ui/graphic.hpp"

namespace cw {

class Engine;

struct Sprite {
  std::shared_ptr<Texture> texture;  // none: the colour alone
  // The part of the texture used, 0..1, from its top-left corner.
  UiRect uvRect{{0.0f, 0.0f}, {1.0f, 1.0f}};
  // Pixel size of that part, for preserveAspect; zero when unknown (headless runs).
  glm::vec2 pixelSize{0.0f};

  // The picture at assetPath through the renderer's decoder; an empty sprite headless.
  static Sprite Load(Engine& engine, const std::string& assetPath);
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class UiImage : public Graphic {
 public:
  Sprite sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // 0..1 of the picture shown when Filled.
  float fillAmount = 1.0f;
  // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from
  // the top. Radial360 always starts at the top.
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Shrinks the picture inside the rectangle to keep its width to height.
  bool preserveAspect = false;

  void AppendQuads(const GraphicContext& context, std::vector<UiQuad>& out) const override;
};

}  // namespace cw
