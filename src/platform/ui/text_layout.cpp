/*
 * Places glyphs in two passes: the first splits the text into lines and measures them, the second
 * walks a pen along each line. Alignment needs the sizes from the first pass before any glyph can
 * be placed.
 */
#include "platform/ui/text_layout.hpp"

#include <algorithm>

namespace cw {
namespace {

struct Line {
  std::u32string_view text;
  float width = 0.0f;
};

// Relies on TextAnchor listing its values row by row, three to a row: MiddleRight is 5, so column
// 2 and row 1.
int column(TextAnchor a) { return static_cast<int>(a) % 3; }
int row(TextAnchor a) { return static_cast<int>(a) / 3; }

}  // namespace

TextLayout LayoutText(const Font& font, std::string_view utf8, float pixelSize, const UiRect& box, TextAnchor anchor) {
  TextLayout layout;
  if (utf8.empty() || pixelSize <= 0.0f || font.bakeSize() <= 0.0f) return layout;
  const float scale = pixelSize / font.bakeSize();
  // The lines are views into this string, so it must outlive them.
  const std::u32string codepoints = DecodeUtf8(utf8);
  const std::u32string_view all(codepoints);

  std::vector<Line> lines;
  std::size_t start = 0;
  while (true) {
    // A newline at the very end still starts a line: "a\n" counts as two, the second empty.
    const std::size_t end = all.find(U'\n', start);
    Line line{all.substr(start, end == std::u32string_view::npos ? std::u32string_view::npos : end - start)};
    for (char32_t c : line.text) {
      if (const Glyph* g = font.GlyphFor(c)) line.width += g->advance * scale;
    }
    lines.push_back(line);
    if (end == std::u32string_view::npos) break;
    start = end + 1;
  }

  const float lineHeight = font.lineHeight() * scale;
  layout.lines = static_cast<int>(lines.size());
  layout.size.y = lineHeight * static_cast<float>(lines.size());
  for (const Line& line : lines) layout.size.x = std::max(layout.size.x, line.width);

  const float freeHeight = box.size().y - layout.size.y;
  // Rows 0, 1 and 2 leave none, half or all of the free height above the block. Text 40 high in a
  // box 100 high whose top is 100 starts at 70 when in the middle. Free height is negative for
  // text taller than the box, which then spills evenly past both edges.
  const float blockTop = box.max.y - freeHeight * (static_cast<float>(row(anchor)) * 0.5f);
  float baseline = blockTop - font.ascent() * scale;
  for (const Line& line : lines) {
    const float freeWidth = box.size().x - line.width;
    float pen = box.min.x + freeWidth * (static_cast<float>(column(anchor)) * 0.5f);
    for (char32_t c : line.text) {
      const Glyph* g = font.GlyphFor(c);
      if (!g) continue;
      const UiRect rect{{pen + g->offset.min.x * scale, baseline + g->offset.min.y * scale},
                        {pen + g->offset.max.x * scale, baseline + g->offset.max.y * scale}};
      // A space has nothing to draw but still moves the pen below.
      if (rect.size().x > 0.0f && rect.size().y > 0.0f) layout.glyphs.push_back({c, rect, g->uv});
      pen += g->advance * scale;
    }
    baseline -= lineHeight;
  }
  return layout;
}

}  // namespace cw
