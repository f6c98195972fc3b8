#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "level_icons/icon_tuning.hpp"
#include "platform/asset_store.hpp"
#include "platform/sdl/png_codec.hpp"
#include "storage/level_folders.hpp"

namespace cw {
namespace {

// The level select shows icon i for built-in level i, so the icons' manifest must name the levels
// in their own order: "<level>.png" for each.
TEST(LevelIconsTest, EveryBuiltInLevelHasAnIconInLevelOrder) {
  const AssetStore assets(DefaultAssetDirectory());
  const auto levels = assets.List(LevelFolders::BuiltIn);
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(assets.List(tools::LEVEL_ICON_FOLDER), levels);
}

// Each icon decodes at the size its program draws, and shows a course rather than one colour
// (a camera inside a block or looking at the sky would give a nearly flat picture).
TEST(LevelIconsTest, IconsDecodeAtTheirSizeAndShowTheCourse) {
  const AssetStore assets(DefaultAssetDirectory());
  const int size = tools::ReadIconTuning(assets).size;
  for (const std::string& level : assets.List(LevelFolders::BuiltIn)) {
    const auto bytes = assets.Read(std::string(tools::LEVEL_ICON_FOLDER) + "/" + level);
    ASSERT_TRUE(bytes.has_value()) << level;
    const auto decoded = sdl::DecodePng(*bytes);
    ASSERT_TRUE(decoded) << level << ": " << decoded.error();
    const Image& icon = *decoded;
    EXPECT_EQ(icon.width, size) << level;
    EXPECT_EQ(icon.height, size) << level;

    std::map<std::uint32_t, int> colours;
    for (std::size_t i = 0; i + 3 < icon.pixels.size(); i += 4) {
      ++colours[PackRgba(icon.pixels[i], icon.pixels[i + 1], icon.pixels[i + 2], 255)];
    }
    const auto commonest = std::max_element(colours.begin(), colours.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_GT(colours.size(), 500u) << level;
    EXPECT_LT(commonest->second, size * size / 2) << level << ": one colour covers half the icon";
  }
}

}  // namespace
}  // namespace cw
