#pragma once
// Lays out text with a baked font inside a box: lines break at '\n' only, and the block of
// lines is aligned as a whole. Headless, so tests can measure what the window would draw.
#include <string_view>
#include <vector>

#include "platform/ui/font.hpp"

namespace cw {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct PlacedGlyph {
  char32_t codepoint = 0;
  UiRect rect;  // pixels, y up
  UiRect uv;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  // visible glyphs only: no spaces
  glm::vec2 size{0.0f};             // width of the widest line, height of all lines
  int lines = 0;
};

// pixelSize is the height of a line's em at the target scale.
TextLayout LayoutText(const Font& font, std::string_view utf8, float pixelSize, const UiRect& box,
                      TextAnchor anchor = TextAnchor::UpperLeft);

}  // namespace cw
