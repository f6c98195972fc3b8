/*
 * Lays the text out once in screen pixels, then appends its glyph quads: effect copies first, the
 * text itself last.
 */
#include "platform/ui/text_label.hpp"

#include <glm/common.hpp>

namespace cw {

void TextLabel::AppendQuads(const GraphicContext& context, std::vector<UiQuad>& out) const {
  // The label's own font wins over the interface's.
  const Font* drawn = font ? font.get() : context.font;
  if (!drawn || text.empty()) return;
  const TextLayout layout = LayoutText(*drawn, text, fontSize * context.canvasScale, context.screenRect, alignment);
  const auto append = [&](glm::vec2 offset, glm::vec4 color) {
    for (const PlacedGlyph& g : layout.glyphs) {
      UiQuad q = RectQuad({g.rect.min + offset, g.rect.max + offset}, g.uv);
      q.texture = drawn->atlas();
      q.color = color;
      q.source = this;
      out.push_back(q);
    }
  };
  glm::vec4 behind = effectColor;
  // An effect alpha of 0.5 on a label faded to 0.5 draws at 0.25; at zero the copies are skipped.
  behind.a *= context.color.a;
  const glm::vec2 distance = effectDistance * context.canvasScale;
  if (effect == TextEffect::Shadow && behind.a > 0.0f) append(distance, behind);
  if (effect == TextEffect::Outline && behind.a > 0.0f) {
    // The directions below already cover both signs, so only the size on each axis counts. Ten
    // visible glyphs give 80 outline quads plus 10 for the text.
    const glm::vec2 d = glm::abs(distance);
    for (const glm::vec2 direction : {glm::vec2(-1, -1), glm::vec2(0, -1), glm::vec2(1, -1), glm::vec2(-1, 0),
                                      glm::vec2(1, 0), glm::vec2(-1, 1), glm::vec2(0, 1), glm::vec2(1, 1)}) {
      append(direction * d, behind);
    }
  }
  append(glm::vec2(0.0f), context.color);
}

}  // namespace cw
