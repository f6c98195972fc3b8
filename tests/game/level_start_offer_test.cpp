#include <gtest/gtest.h>

#include "app/scenes.hpp"
#include "characters/first_person_controller.hpp"
#include "game/finish_screen_button.hpp"
#include "game/game_manager.hpp"
#include "game/interstitial_offer.hpp"
#include "game/scene_names.hpp"
#include "platform/headless_runner.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

class CountedOffer : public InterstitialOffer {
 public:
  void ShowInst() override { ++offers; }
  int offers = 0;
};

// Played alone, every level build is an interstitial opportunity (the ad manager decides
// whether one shows); a race's level builds are covered in tests/race.
TEST(LevelStartOfferTest, EveryLevelBuildOfASinglePlayerRunIsAnOpportunity) {
  test::TempDir dir;
  HeadlessRunner runner(EngineConfig{dir.path(), DefaultAssetDirectory()});
  Engine& engine = runner.engine();
  CountedOffer offer;
  // Registered before the scene loads so that the first level build already finds it.
  engine.singletons().Set<InterstitialOffer>(&offer);
  RegisterTemplates(engine);
  RegisterScenes(engine);
  runner.LoadScene(SceneNames::Play);
  GameManager* gm = GameManager::Instance(engine);
  gm->loadName = "level_1";
  runner.RunFrames(2);
  EXPECT_EQ(offer.offers, 1) << "the scene's first level";
  World* world = World::Instance(engine);
  ASSERT_TRUE(world && world->player);
  auto* fpc = world->player->GetComponent<FirstPersonController>();
  ASSERT_TRUE(fpc && fpc->finishScreen);
  fpc->finishScreen->GetComponent<FinishScreenButton>()->RestartButton();
  runner.RunFrames(2);
  EXPECT_EQ(offer.offers, 2) << "a restart builds the level again";
  // The controller fetched before the restart is used again, so the player and its finish window
  // must survive a rebuild.
  fpc->finishScreen->GetComponent<FinishScreenButton>()->NextLevelButton();
  runner.RunFrames(2);
  EXPECT_EQ(offer.offers, 3) << "and so does the next level";
  // The offer is a local declared after runner and is destroyed first, so the engine must drop its
  // pointer here.
  engine.singletons().Clear<InterstitialOffer>(&offer);
}

}  // namespace
}  // namespace cw
