#include "platform/ui/text_label.hpp"

namespace cw {

void TextLabel::AppendQuads(const GraphicContext& context, std::vector<UiQuad>& out) const {
  if (!context.font || text.empty()) return;
  const TextLayout layout = LayoutText(*context.font, text, fontSize * context.canvasScale, context.screenRect, alignment);
  for (const PlacedGlyph& g : layout.glyphs) {
    UiQuad q;
    q.texture = context.font->atlas();
    q.position = {g.rect.min, glm::vec2(g.rect.min.x, g.rect.max.y), g.rect.max, glm::vec2(g.rect.max.x, g.rect.min.y)};
    q.uv = {glm::vec2(g.uv.min.x, g.uv.max.y), g.uv.min, glm::vec2(g.uv.max.x, g.uv.min.y), g.uv.max};
    q.color = context.color;
    q.source = this;
    out.push_back(q);
  }
}

}  // namespace cw
