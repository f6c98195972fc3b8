/*
 * Edits a field's text as UTF-32, so one caret step is one code point, and converts it to UTF-8 or
 * to caret positions for drawing. Assign and Insert share one path, which asks accepts about each
 * character at the current caret; the caret stays within 0..text size throughout.
 */
#include "platform/ui/text_edit.hpp"

#include "platform/ui/font.hpp"

namespace cw {

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    // Surrogates and values past the Unicode range have no UTF-8 form, so each becomes the
    // replacement character.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // Each following byte carries six bits: U+20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool TextEdit::accepts(char32_t c, std::size_t at) const {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
  const bool digit = c >= U'0' && c <= U'9';
  switch (contentType) {
    case ContentType::IntegerNumber:
      // A minus goes in only at the very front, and only if none is there yet.
      if (c == U'-') return at == 0 && (text_.empty() || text_[0] != U'-');
      // Nothing goes before the minus sign.
      return digit && !(at == 0 && !text_.empty() && text_[0] == U'-');
    case ContentType::Alphanumeric:
      return digit || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    case ContentType::Standard:
    case ContentType::Password:
      return true;
  }
  return false;
}

bool TextEdit::Assign(std::u32string_view text) {
  const std::u32string before = text_;
  // Emptied first, so that Insert checks each character against the new text and not the old.
  text_.clear();
  caret_ = 0;
  Insert(text);
  return text_ != before;
}

bool TextEdit::Insert(std::u32string_view text) {
  bool changed = false;
  for (char32_t c : text) {
    // Checked before each character, so refused ones use up none of the limit.
    if (characterLimit > 0 && text_.size() >= static_cast<std::size_t>(characterLimit)) break;
    // Skips the character and goes on: "a1-2" typed into an empty integer field leaves "12".
    if (!accepts(c, caret_)) continue;
    text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(caret_), c);
    // Moved within the loop because accepts judges the next character by its place.
    ++caret_;
    changed = true;
  }
  return changed;
}

bool TextEdit::EraseBefore() {
  if (caret_ == 0) return false;
  --caret_;
  text_.erase(caret_, 1);
  return true;
}

bool TextEdit::EraseAfter() {
  if (caret_ >= text_.size()) return false;
  text_.erase(caret_, 1);
  return true;
}

std::u32string TextEdit::Shown() const {
  if (contentType == ContentType::Password) return std::u32string(text_.size(), U'*');
  return text_;
}

std::vector<float> CaretStops(const Font& font, std::u32string_view text, float pixelSize) {
  std::vector<float> stops;
  stops.reserve(text.size() + 1);
  // Glyph advances are in pixels at the bake size: baked at 48 and drawn at 24, advances 20 and 10
  // give stops 0, 10, 15.
  const float scale = font.bakeSize() > 0.0f ? pixelSize / font.bakeSize() : 0.0f;
  float pen = 0.0f;
  stops.push_back(pen);
  // The same advances LayoutText moves its pen by, so the caret sits between drawn glyphs.
  for (char32_t c : text) {
    if (const Glyph* g = font.GlyphFor(c)) pen += g->advance * scale;
    // Pushed even when the font has no glyph, so index i stays the stop for caret i.
    stops.push_back(pen);
  }
  return stops;
}

}  // namespace cw
