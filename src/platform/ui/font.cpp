/*
 * Bakes a TrueType file into one texture of glyphs and a table that maps code points to their
 * place, offset and advance. Load checks and reads the file, packs the character ranges into a
 * coverage bitmap, takes the line metrics, fills the table and then turns the bitmap into a
 * texture; a failure on the way is logged and gives nullptr. Text reaches the table as code points
 * from DecodeUtf8, which replaces malformed bytes instead of failing.
 */
#include "platform/ui/font.hpp"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/log.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace cw {
namespace {

constexpr int ATLAS_SIZE = 1024;
// Font files beyond this are refused before reading: DejaVu Sans is under 1 MB.
constexpr std::uintmax_t MAX_FONT_BYTES = 32u << 20;

struct Range {
  char32_t first;
  int count;
};
// Each pair is a first code point and a count, so the first range covers U+0020 to U+007E and the
// last U+2010 to U+2026.
constexpr Range RANGES[] = {{0x20, 0x5F}, {0xA0, 0x60}, {0x400, 0x100}, {0x2010, 0x17}};

}  // namespace

const char* const Font::DEFAULT_FONT_PATHS[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    nullptr,
};

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, float bakeSize) {
  std::error_code error;
  const auto length = std::filesystem::file_size(file, error);
  if (error || length == 0 || length > MAX_FONT_BYTES) {
    Log::Write("UI font: cannot read " + file.string());
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  // A size mismatch catches a file that could not be opened or was cut short. The offset is
  // negative for data that is no font, and must be ruled out before it is passed on.
  if (bytes.size() != length || stbtt_GetFontOffsetForIndex(bytes.data(), 0) < 0 ||
      !stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
    Log::Write("UI font: " + file.string() + " is not a TrueType font");
    return nullptr;
  }

  std::vector<unsigned char> coverage(static_cast<std::size_t>(ATLAS_SIZE) * ATLAS_SIZE);
  stbtt_pack_context pack;
  // The 1 is a pixel of padding between glyphs, which keeps bilinear filtering from picking up a
  // neighbour's edge.
  if (!stbtt_PackBegin(&pack, coverage.data(), ATLAS_SIZE, ATLAS_SIZE, 0, 1, nullptr)) {
    Log::Write("UI font: cannot start the glyph atlas");
    return nullptr;
  }
  std::vector<std::vector<stbtt_packedchar>> packed;
  std::vector<stbtt_pack_range> ranges;
  for (const Range& r : RANGES) packed.emplace_back(static_cast<std::size_t>(r.count));
  for (std::size_t i = 0; i < std::size(RANGES); ++i) {
    stbtt_pack_range range{};
    range.font_size = bakeSize;
    range.first_unicode_codepoint_in_range = static_cast<int>(RANGES[i].first);
    range.num_chars = RANGES[i].count;
    // The packer writes straight into this row, so packed must stay alive and in the order of
    // RANGES until the glyph loop below has read it.
    range.chardata_for_range = packed[i].data();
    ranges.push_back(range);
  }
  // Characters the font lacks pack as empty boxes; a full atlas leaves the rest out.
  const bool complete = stbtt_PackFontRanges(&pack, bytes.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
  stbtt_PackEnd(&pack);
  if (!complete) Log::Write("UI font: the glyph atlas is full; some characters are missing");

  std::shared_ptr<Font> font(new Font());
  font->bakeSize_ = bakeSize;
  const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  font->ascent_ = static_cast<float>(ascent) * scale;
  font->descent_ = static_cast<float>(descent) * scale;
  // Descent is negative below the baseline, so subtracting it adds to the height. At this scale
  // ascent minus descent equals bakeSize, and the font's line gap comes on top.
  font->lineHeight_ = static_cast<float>(ascent - descent + lineGap) * scale;

  const float inv = 1.0f / static_cast<float>(ATLAS_SIZE);
  for (std::size_t i = 0; i < std::size(RANGES); ++i) {
    for (int c = 0; c < RANGES[i].count; ++c) {
      const char32_t codepoint = RANGES[i].first + static_cast<char32_t>(c);
      const int glyphIndex = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
      // Index 0 means the font lacks the character. Leaving it out of the table lets GlyphFor fall
      // back to the question mark; the space is kept regardless, for its advance.
      if (glyphIndex == 0 && codepoint != U' ') continue;
      const stbtt_packedchar& p = packed[i][static_cast<std::size_t>(c)];
      Glyph g;
      g.uv = {{p.x0 * inv, p.y0 * inv}, {p.x1 * inv, p.y1 * inv}};
      // The packer's y runs downward and ours upward, so the values are negated and swapped: yoff
      // -20 and yoff2 4 become a bottom of -4 and a top of 20.
      g.offset = {{p.xoff, -p.yoff2}, {p.xoff2, -p.yoff}};
      g.advance = p.xadvance;
      font->glyphs_.emplace(codepoint, g);
    }
  }

  std::vector<std::uint8_t> rgba(coverage.size() * 4, 255);
  // Every pixel is white with the coverage as its alpha.
  for (std::size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
  font->atlas_ = Texture::FromImage({ATLAS_SIZE, ATLAS_SIZE, std::move(rgba)});
  font->atlas_->filterMode = FilterMode::Bilinear;
  font->atlas_->wrapMode = TextureWrapMode::Clamp;
  return font;
}

std::shared_ptr<Font> Font::LoadDefault() {
  for (const char* const* path = DEFAULT_FONT_PATHS; *path; ++path) {
    std::error_code error;
    if (std::filesystem::exists(*path, error)) return Load(*path);
  }
  Log::Write("UI font: no DejaVu Sans found (install fonts-dejavu-core); text is not drawn");
  return nullptr;
}

const Glyph* Font::Find(char32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  return it == glyphs_.end() ? nullptr : &it->second;
}

const Glyph* Font::GlyphFor(char32_t codepoint) const {
  // Still nullptr when the font has no question mark either.
  if (const Glyph* g = Find(codepoint)) return g;
  return Find(U'?');
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits tell how many bytes follow; -1 marks a byte that cannot start a
    // character.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    char32_t cp = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) ok = false;
      // E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr char32_t MIN_FOR_LENGTH[] = {0, 0x80, 0x800, 0x10000};
    // Testing ok first also keeps an extra of -1 from indexing the table. C0 80 decodes to 0,
    // below the 0x80 that two bytes require, so it is refused.
    if (ok && (cp < MIN_FOR_LENGTH[static_cast<std::size_t>(extra)] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
    if (!ok) {
      out.push_back(U'\uFFFD');
      // Only one byte is skipped, so a valid character right after a broken sequence survives: E2
      // followed by 'A' gives U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace cw
