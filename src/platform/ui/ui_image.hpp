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
  // Pixels of the picture's edges that a Sliced image keeps unstretched: left, bottom, right, top.
  glm::vec4 border{0.0f};

  // The picture at assetPath through the renderer's decoder; an empty sprite headless.
  static Sprite Load(Engine& engine, const std::string& assetPath);
};

// Sliced: nine parts by the sprite's border. The corners keep their size, the edges stretch
// along, the centre fills the rest (windows and buttons of any size from one small picture).
enum class ImageType { Simple, Filled, Sliced };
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
  // Sliced: picture pixels per canvas unit of the border, so a picture drawn at twice the size
  // keeps its corners as large on screen at 2. Corners shrink alike when the rectangle is too
  // small for them.
  float pixelsPerUnitMultiplier = 1.0f;
  // Sliced: false leaves the middle out, for frames.
  bool fillCenter = true;

  void AppendQuads(const GraphicContext& context, std::vector<UiQuad>& out) const override;
};

}  // namespace cw
