#include "platform/ui/text_label.hpp"

namespace cw {

void TextLabel::AppendQuads(const GraphicContext& context, std::vector<UiQuad>& out) const {
  if (!context.font || text.empty()) return;
  const TextLayout layout = LayoutText(*context.font, text, fontSize * context.canvasScale, context.screenRect, alignment);
  for (const PlacedGlyph& g : layout.glyphs) {
    UiQuad q = RectQuad(g.rect, g.uv);
    q.texture = context.font->atlas();
    q.color = context.color;
    q.source = this;
    out.push_back(q);
  }
}

}  // namespace cw
