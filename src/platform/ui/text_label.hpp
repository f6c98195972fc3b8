#pragma once
// A text label of the interface: UTF-8 words, drawn with the interface font at fontSize
// canvas units per line em, aligned inside the element's rectangle.
#include <string>

#include "platform/ui/graphic.hpp"
#include "platform/ui/text_layout.hpp"

namespace cw {

class TextLabel : public Graphic {
 public:
  TextLabel() { raycastTarget = false; }

  std::string text;
  float fontSize = 24.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;

  void AppendQuads(const GraphicContext& context, std::vector<UiQuad>& out) const override;
};

}  // namespace cw
