/*
 * Checks the asset store against a temporary directory holding ten level files and a manifest that
 * lists them. Listing takes its order from the manifest and drops the extensions, and reading
 * accepts those shorter names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/asset_store.hpp"
#include "platform/log.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  // The stream is a temporary that closes at the end of the statement, so the text is on disk when
  // the helper returns.
  std::ofstream(file, std::ios::binary) << text;
}

class AssetStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string manifest = "[";
    // Ten files are needed to tell the orders apart: sorted by name, level_10 would come before
    // level_2.
    for (int i = 1; i <= 10; ++i) {
      const std::string name = "level_" + std::to_string(i) + ".txt";
      writeText(dir.path() / "levels" / name, "bytes of " + name);
      manifest += (i > 1 ? ", \"" : "\"") + name + "\"";
    }
    writeText(dir.path() / "levels" / "manifest.json", manifest + "]");
  }
  test::TempDir dir;
  // Members are built in order of declaration, so the directory must stay above the store that
  // takes its path.
  AssetStore assets{dir.path()};
};

TEST_F(AssetStoreTest, ListKeepsTheManifestOrder) {
  const auto names = assets.List("levels");
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names[8], "level_9");
  EXPECT_EQ(names[9], "level_10") << "authored order, not name order";
  EXPECT_TRUE(assets.List("missing").empty());
}

TEST_F(AssetStoreTest, ReadsAnAssetByNameWithoutExtension) {
  EXPECT_EQ(assets.ReadText("levels/level_10"), "bytes of level_10.txt");
  EXPECT_TRUE(assets.Exists("levels/level_1.txt"));
  EXPECT_FALSE(assets.Exists("levels/level_11"));
  // This path leads back to a file that exists, so the refusal comes from the ".." and not from a
  // missing file.
  EXPECT_FALSE(assets.Read("levels/../levels/level_1").has_value()) << "paths may not climb out of the root";
  EXPECT_FALSE(assets.Read("/etc/passwd").has_value());
}

TEST_F(AssetStoreTest, DamagedManifestIsLoggedAndListsNothing) {
  writeText(dir.path() / "broken" / "manifest.json", "[\"a.txt\",");
  LogCapture log;
  EXPECT_TRUE(assets.List("broken").empty());
  EXPECT_TRUE(log.contains("Asset manifest of broken is damaged"));
}

}  // namespace
}  // namespace cw
