#pragma once
// The text of an input field as code points, with its caret, and the rules of what may be
// typed into it. Kept apart from the control so the editing reads and tests on its own.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cw {

class Font;

enum class ContentType {
  Standard,
  // Digits, with one minus sign in front.
  IntegerNumber,
  // The letters A..Z and a..z and the digits.
  Alphanumeric,
  // Anything, shown as asterisks.
  Password,
};

std::string EncodeUtf8(std::u32string_view text);

class TextEdit {
 public:
  ContentType contentType = ContentType::Standard;
  // Most code points held; 0 for no limit.
  int characterLimit = 0;

  const std::u32string& text() const { return text_; }
  std::size_t caret() const { return caret_; }
  void SetCaret(std::size_t caret) { caret_ = caret > text_.size() ? text_.size() : caret; }

  // Keeps what the rules allow, up to the limit; the caret goes to the end. True when the text changed.
  bool Assign(std::u32string_view text);
  // Types at the caret what the rules allow, up to the limit; control characters (a pasted
  // line break) are dropped. True when anything went in.
  bool Insert(std::u32string_view text);
  // The code point before (Backspace) or after (Delete) the caret; true when one went.
  bool EraseBefore();
  bool EraseAfter();
  // The characters shown: the text, or one asterisk per code point for a password.
  std::u32string Shown() const;

 private:
  bool accepts(char32_t c, std::size_t at) const;

  std::u32string text_;
  std::size_t caret_ = 0;
};

// The x of each caret place in text drawn with the font at pixelSize from x 0: one more
// entry than the text has code points, the last one its width.
std::vector<float> CaretStops(const Font& font, std::u32string_view text, float pixelSize);

}  // namespace cw
