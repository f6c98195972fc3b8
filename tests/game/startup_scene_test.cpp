#include <gtest/gtest.h>

#include "app/scenes.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "platform/headless_runner.hpp"
#include "shop/ads_manager.hpp"
#include "shop/monetary_system.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

// The game's first scene gives way to the main menu within its first second, and what lives
// for the whole run comes along.
TEST(StartupSceneTest, TheMainMenuFollowsWithinASecond) {
  test::TempDir dir;
  HeadlessRunner runner(EngineConfig{dir.path(), DefaultAssetDirectory()});
  RegisterTemplates(runner.engine());
  RegisterScenes(runner.engine());
  ASSERT_TRUE(runner.engine().scenes().LoadScene(0));
  EXPECT_EQ(runner.engine().scenes().activeSceneName(), SceneNames::Startup);
  runner.RunFrames(20);
  EXPECT_EQ(runner.engine().scenes().activeSceneName(), SceneNames::Startup) << "not before half a second";
  runner.RunFrames(40);
  EXPECT_EQ(runner.engine().scenes().activeSceneName(), SceneNames::MainMenu);
  EXPECT_NE(GameManager::Instance(runner.engine()), nullptr);
  EXPECT_NE(MonetarySystem::Instance(runner.engine()), nullptr);
  EXPECT_NE(AdsManager::Instance(runner.engine()), nullptr);
}

}  // namespace
}  // namespace cw
