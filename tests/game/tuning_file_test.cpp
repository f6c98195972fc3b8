#include <gtest/gtest.h>

#include <fstream>

#include "game/tuning_file.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

// Every packaged tuning file is found and read; a silent fall-back to the built-in values would
// hide a change to the data.
TEST(TuningFileTest, PackagedFilesLoad) {
  const AssetStore assets(DefaultAssetDirectory());
  for (const char* path : {"tuning/player", "tuning/hazards", "tuning/free_camera", "tuning/level_icons"}) {
    EXPECT_TRUE(TuningFile(assets, path).loaded()) << path;
  }
}

TEST(TuningFileTest, BadValuesKeepTheDefaults) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "tuning");
  std::ofstream(dir.path() / "tuning" / "t.json") << R"({"speed": "fast", "jump": 7, "flag": 1, "offset": [1, 2]})";
  const AssetStore assets(dir.path());
  const TuningFile file(assets, "tuning/t.json");
  ASSERT_TRUE(file.loaded());
  float speed = 3.0f, jump = 1.0f;
  bool flag = false;
  glm::vec3 offset(4.0f);
  file.Read("speed", speed);
  file.Read("jump", jump);
  file.Read("flag", flag);
  file.Read("offset", offset);
  file.Read("absent", speed);
  EXPECT_EQ(speed, 3.0f);
  EXPECT_EQ(jump, 7.0f);
  EXPECT_FALSE(flag);
  EXPECT_EQ(offset, glm::vec3(4.0f));
  EXPECT_FALSE(TuningFile(assets, "tuning/none").loaded());
}

}  // namespace
}  // namespace cw
