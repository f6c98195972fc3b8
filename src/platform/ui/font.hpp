#pragma once
// A TrueType font baked once into a glyph atlas: ASCII, Latin-1, Cyrillic (U+0400..U+04FF)
// and the common typographic marks (dashes, quotes, ellipsis), so Russian text draws.
// The atlas is white with the coverage in alpha, ready to be tinted.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/texture.hpp"
#include "platform/ui/rect_transform.hpp"

namespace cw {

// One baked glyph, in pixels of the bake size, y up from the baseline at the pen position.
struct Glyph {
  UiRect uv;      // in the atlas, 0..1 from its top-left corner
  UiRect offset;  // the glyph's box relative to the pen on the baseline
  float advance = 0.0f;
};

class Font {
 public:
  // Where the default font is looked for, first found wins (Debian's fonts-dejavu-core).
  static const char* const DEFAULT_FONT_PATHS[];
  static constexpr float DEFAULT_BAKE_SIZE = 40.0f;

  // Nothing, and a log line naming the file, when it is missing or not a font.
  static std::shared_ptr<Font> Load(const std::filesystem::path& file, float bakeSize = DEFAULT_BAKE_SIZE);
  static std::shared_ptr<Font> LoadDefault();

  // nullptr when the character was not baked.
  const Glyph* Find(char32_t codepoint) const;
  // The character, or '?' in its place.
  const Glyph* GlyphFor(char32_t codepoint) const;

  float bakeSize() const { return bakeSize_; }
  // Above (positive) and below (negative) the baseline, and the line step, at the bake size.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float lineHeight() const { return lineHeight_; }
  const std::shared_ptr<Texture>& atlas() const { return atlas_; }

 private:
  Font() = default;

  float bakeSize_ = 0.0f;
  float ascent_ = 0.0f;
  float descent_ = 0.0f;
  float lineHeight_ = 0.0f;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::shared_ptr<Texture> atlas_;
};

// Code points of UTF-8 text; each malformed byte becomes U+FFFD, so bad text still lays out.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace cw
