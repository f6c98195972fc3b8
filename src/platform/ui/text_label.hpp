#pragma once
// A text label of the interface: UTF-8 words, drawn with the interface font at fontSize
// canvas units per line em, aligned inside the element's rectangle.
#include <memory>
#include <string>

#include "platform/ui/graphic.hpp"
#include "platform/ui/text_layout.hpp"

namespace cw {

// A copy of the glyphs behind them keeps text readable over busy pictures.
enum class TextEffect { None, Shadow, Outline };

class TextLabel : public Graphic {
 public:
  TextLabel() { raycastTarget = false; }

  std::string text;
  float fontSize = 24.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  // None: the interface's font (UiSystem::font).
  std::shared_ptr<const Font> font;

  TextEffect effect = TextEffect::None;
  // Its alpha is multiplied by the label's own, so the effect fades with the text.
  glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  // Canvas units. Shadow: the offset, x right and y up. Outline: the thickness on each axis,
  // drawn as eight copies around the glyphs.
  glm::vec2 effectDistance{1.0f, -1.0f};

  void AppendQuads(const GraphicContext& context, std::vector<UiQuad>& out) const override;
};

}  // namespace cw
