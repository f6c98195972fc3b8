#include <gtest/gtest.h>

#include "platform/engine.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/ui/ui_theme.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"

namespace cw::sdl {
namespace {

// The theme's borders and the pictures the picture tool draws must agree: every curve of a
// sliced picture's outline lies inside its border, so stretching the edges and the centre
// never bends a corner. The outline is the alpha channel: across the middle columns each row
// keeps one alpha, and down the middle rows each column does.
TEST(SlicedPicturesTest, EveryOutlineCurveLiesInsideTheThemesBorder) {
  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
  UiTheme& theme = UiTheme::Of(engine);
  for (const char* role : {"panel", "button", "shadow"}) {
    SCOPED_TRACE(role);
    const ThemePicture* picture = theme.picture(role);
    ASSERT_NE(picture, nullptr);
    const auto bytes = engine.assets().Read(picture->file);
    ASSERT_TRUE(bytes.has_value());
    const auto decoded = DecodePng(*bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    const Image& image = *decoded;
    // Rows count from the top, so the top border comes first.
    const int left = static_cast<int>(picture->border.x), bottom = static_cast<int>(picture->border.y);
    const int right = image.width - static_cast<int>(picture->border.z);
    const int top = static_cast<int>(picture->border.w), lowest = image.height - bottom;
    ASSERT_LT(left, right);
    ASSERT_LT(top, lowest);
    const auto alpha = [&](int x, int y) { return testing::PixelAt(image, x, y).a; };
    for (int y = 0; y < image.height; ++y) {
      for (int x = left; x < right; ++x) ASSERT_EQ(alpha(x, y), alpha(left, y)) << "row " << y << " column " << x;
    }
    for (int x = 0; x < image.width; ++x) {
      for (int y = top; y < lowest; ++y) ASSERT_EQ(alpha(x, y), alpha(x, top)) << "column " << x << " row " << y;
    }
    EXPECT_EQ(alpha(0, 0), 0) << "the corner is cut away";
    EXPECT_GT(alpha(image.width / 2, image.height / 2), 0);
  }
}

}  // namespace
}  // namespace cw::sdl
