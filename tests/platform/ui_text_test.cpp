/*
 * These tests cover the path from bytes to placed glyphs: UTF-8 is decoded to code points, the
 * font supplies a baked glyph for each, and the layout turns them into rectangles inside a box.
 * Expected widths are computed from the font's own metrics, so they hold for whichever default
 * font is loaded. The suite shares one font, loaded before its first test and released after its
 * last. Loading failures are checked separately through the null result and the log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/log.hpp"
#include "platform/ui/font.hpp"
#include "platform/ui/text_layout.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

// One bake for the whole suite: packing the atlas is the slow part.
class TextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { font_ = Font::LoadDefault(); }
  static void TearDownTestSuite() { font_.reset(); }
  // A fatal failure in SetUp keeps the test body from running, so font() is not reached with a
  // null pointer when the default font is missing.
  void SetUp() override { ASSERT_NE(font_, nullptr) << "install fonts-dejavu-core"; }
  const Font& font() { return *font_; }

 private:
  static inline std::shared_ptr<Font> font_;
};

TEST(Utf8Test, DecodesEveryLengthAndReplacesMalformedBytes) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u32string expected;
  };
  // Malformed input yields one U+FFFD per rejected byte, so the overlong pair gives two and the
  // encoded surrogate three. The literal "a\x80" "b" is split because a hex escape takes as many
  // hex digits as follow, and b is one.
  const Case cases[] = {
      {"ascii", "Go", U"Go"},
      {"cyrillic, two bytes each", "\xD0\x9F\xD1\x80\xD0\xB8", U"При"},
      {"three and four bytes", "\xE2\x80\x94\xF0\x9F\x98\x80", U"\u2014\U0001F600"},
      {"a lone continuation byte", "a\x80" "b", U"a\uFFFDb"},
      {"cut off at the end", "\xD0", U"\uFFFD"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate half", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.what;
}

TEST_F(TextTest, CyrillicAndLatinGlyphsAreBakedAndUnknownOnesFallBack) {
  for (char32_t c : {U'A', U'z', U'0', U'Ё', U'Я', U'ж', U'ѣ', U'«', U'—'}) {
    const Glyph* g = font().Find(c);
    ASSERT_NE(g, nullptr) << static_cast<int>(c);
    EXPECT_GT(g->advance, 0.0f);
    EXPECT_GT(g->uv.size().x, 0.0f);
  }
  EXPECT_EQ(font().Find(U'漢'), nullptr);
  // Find reports a missing glyph as null, while GlyphFor puts the question mark in its place.
  EXPECT_EQ(font().GlyphFor(U'漢'), font().Find(U'?'));
}

TEST_F(TextTest, LayoutMeasuresLinesAndAlignsTheBlock) {
  const float size = 20.0f;
  // Glyph metrics are stored at the bake size, so each has to be multiplied by this factor to
  // compare with a layout at another size.
  const float scale = size / font().bakeSize();
  const UiRect box{{100.0f, 100.0f}, {500.0f, 300.0f}};
  const std::string word = "Привет";
  const TextLayout one = LayoutText(font(), word, size, box, TextAnchor::UpperLeft);
  float advances = 0.0f;
  for (char32_t c : DecodeUtf8(word)) advances += font().Find(c)->advance * scale;
  EXPECT_FLOAT_EQ(one.size.x, advances);
  EXPECT_EQ(one.glyphs.size(), 6u);
  EXPECT_EQ(one.glyphs[0].codepoint, U'П');
  // The tolerance is there because a glyph's rectangle need not begin exactly where the line does.
  EXPECT_NEAR(one.glyphs[0].rect.min.x, box.min.x, 3.0f);
  EXPECT_LE(one.glyphs[0].rect.max.y, box.max.y + 0.5f);

  // Twice the size: twice as wide.
  EXPECT_FLOAT_EQ(LayoutText(font(), word, 2 * size, box).size.x, 2 * advances);

  // Line one gives 2 glyphs. Line two has 5 + 3 letters and a space that is skipped, giving 8.
  // Indices 0 and 1 are therefore exactly the first line, which the centring check relies on.
  const TextLayout two = LayoutText(font(), "ab\nлиния два", size, box, TextAnchor::MiddleCenter);
  EXPECT_EQ(two.lines, 2);
  EXPECT_FLOAT_EQ(two.size.y, 2 * font().lineHeight() * scale);
  EXPECT_EQ(two.glyphs.size(), 2u + 8u) << "spaces and line breaks draw nothing";
  // Each line is centred on its own; the block sits in the middle of the box.
  const float firstLineMid = (two.glyphs[0].rect.min.x + two.glyphs[1].rect.max.x) / 2;
  EXPECT_NEAR(firstLineMid, box.center().x, 2.0f);
  float low = 1e9f, high = -1e9f;
  for (const auto& g : two.glyphs) {
    low = std::min(low, g.rect.min.y);
    high = std::max(high, g.rect.max.y);
  }
  // The extent is taken from the glyph rectangles and not from the line heights, so the middle may
  // be off by up to a quarter of the size, here 5 units.
  EXPECT_NEAR((low + high) / 2, box.center().y, 0.25f * size);

  const TextLayout right = LayoutText(font(), "Go", size, box, TextAnchor::LowerRight);
  EXPECT_NEAR(right.glyphs.back().rect.max.x, box.max.x, 2.0f);
  EXPECT_GE(right.glyphs.back().rect.min.y, box.min.y - 0.5f * size);
}

TEST_F(TextTest, TheAtlasIsWhiteWithCoverageInAlpha) {
  const Texture& atlas = *font().atlas();
  const Glyph& g = *font().Find(U'Ж');
  // The glyph's uv values are fractions of the atlas, so the middle of the range times the width
  // or height gives a pixel index.
  const int x = static_cast<int>((g.uv.min.x + g.uv.max.x) / 2 * static_cast<float>(atlas.width()));
  const int y = static_cast<int>((g.uv.min.y + g.uv.max.y) / 2 * static_cast<float>(atlas.height()));
  const std::uint32_t centre = atlas.GetPixel(x, y);
  // The low 24 bits hold the colour and the top byte holds alpha, so the colour must be full white
  // whatever the coverage.
  EXPECT_EQ(centre & 0x00FFFFFFu, 0x00FFFFFFu);
  EXPECT_GT(centre >> 24, 128u) << "the middle of Ж is inked";
}

TEST(FontTest, AMissingOrBrokenFileIsALogLineAndNoFont) {
  test::TempDir dir;
  const auto broken = dir.path() / "broken.ttf";
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // opens the file. This file can be read but not parsed, which is why its message differs from
  // the missing one's.
  std::ofstream(broken) << "not a font at all";
  LogCapture log;
  EXPECT_EQ(Font::Load(dir.path() / "missing.ttf"), nullptr);
  EXPECT_EQ(Font::Load(broken), nullptr);
  EXPECT_TRUE(log.contains("UI font: cannot read " + (dir.path() / "missing.ttf").string()));
  EXPECT_TRUE(log.contains("UI font: " + broken.string() + " is not a TrueType font"));
}

}  // namespace
}  // namespace cw
