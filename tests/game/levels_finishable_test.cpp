/*
 * Plays a built-in level from start to finish in a headless engine, with a route-following bot
 * supplying the input. The test parses the route from the level's JSON and hands it to play(),
 * which sets up the game manager, installs the bot as the runner's script and steps until finish,
 * death or timeout. PlayResult carries the outcome back, along with the last place reached, so
 * that a failure message can point to the spot.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "characters/first_person_controller.hpp"
#include "game/game_manager.hpp"
#include "game/level_list.hpp"
#include "game/scene_names.hpp"
#include "storage/level_folders.hpp"
#include "app/scenes.hpp"
#include "platform/headless_runner.hpp"
#include "platform/log.hpp"
#include "platform/physics/character_controller.hpp"
#include "support/route_bot.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

constexpr float kStep = 0.02f;
// Two minutes of game time: 120 / 0.02 is 6000 frames.
constexpr int kTimeLimitFrames = static_cast<int>(120.0f / kStep);

std::vector<std::string> BuiltInLevels() { return AssetStore(DefaultAssetDirectory()).List(LevelFolders::BuiltIn); }

// waypoint and last are refreshed only in frames where the character is not frozen, so after a
// death they still tell where it was just before.
struct PlayResult {
  bool finished = false;
  int deaths = 0;
  int frames = 0;
  std::size_t waypoint = 0;
  glm::vec3 last{0.0f};
};

// Plays one built-in level from the menu's point of view (name, index and fall rule written to the
// game manager) with the bot on the joystick.
class LevelsFinishableTest : public testing::TestWithParam<std::string> {
 protected:
  PlayResult play(const std::string& name, const std::vector<test::Waypoint>& route) {
    AssetStore assets(DefaultAssetDirectory());
    const auto names = assets.List(LevelFolders::BuiltIn);
    // The fall rule is looked up by position in this list, so the index must come from the same
    // listing the game manager's ID refers to.
    const int index = static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    const auto notAirDie = LoadNotAirDieLevels(assets);
    EXPECT_TRUE(notAirDie.ok()) << notAirDie.error();

    HeadlessRunner runner(EngineConfig{dir.path(), DefaultAssetDirectory()});
    RegisterTemplates(runner.engine());
    RegisterScenes(runner.engine());
    PlayResult run;
    if (!runner.LoadScene(SceneNames::Play)) {
      ADD_FAILURE() << "no play scene";
      return run;
    }
    GameManager* gm = GameManager::Instance(runner.engine());
    gm->loadName = name;
    gm->ID = index;
    gm->notAirDie = IsNotAirDie(notAirDie.value(), index);
    runner.RunFrames(2, kStep);
    World* world = World::Instance(runner.engine());
    if (!world || !world->player) {
      ADD_FAILURE() << "the level did not start";
      return run;
    }
    auto* fpc = world->player->GetComponent<FirstPersonController>();
    auto* mover = world->player->GetComponent<CharacterController>();
    if (!fpc || !mover) {
      ADD_FAILURE() << "the play character has no controller";
      return run;
    }

    test::RouteBot bot(route, world->player->transform().position(), {fpc->m_WalkSpeed, fpc->m_RunSpeed, kStep});
    // Starting from the current flag keeps a freeze at the level's start from counting as a death.
    // Only a change from false to true adds one.
    bool wasFrozen = fpc->respawn;
    // The script holds references to locals of this function, so frames may be run only while they
    // are alive.
    runner.SetScript(ScriptedInput([&](int) {
      const Transform& t = world->player->transform();
      if (fpc->respawn && !wasFrozen) ++run.deaths;
      wasFrozen = fpc->respawn;
      // A frozen character gets empty input, and the bot is not asked to steer.
      if (fpc->respawn) return InputFrame{};
      run.last = t.position();
      run.waypoint = bot.next();
      // Setting this environment variable prints a line per steered frame: frame number, next
      // waypoint, position, grounded and jumping flags.
      if (std::getenv("CW_BOT_TRACE")) {
        std::fprintf(stderr, "%d wp%zu p(%.2f %.2f %.2f) g%d j%d\n", run.frames, bot.next(), t.position().x,
                     t.position().y, t.position().z, mover->isGrounded(), fpc->m_Jumping);
      }
      test::BotView view;
      view.position = t.position();
      // The transform sits at the middle of the capsule, so half the height leads down to the
      // soles: y 10 with height 1.8 gives 9.1.
      view.feetY = view.position.y - mover->height * 0.5f;
      view.forward = t.forward();
      view.right = t.right();
      view.grounded = mover->isGrounded();
      view.jumping = fpc->m_Jumping;
      return bot.Steer(view);
    }));
    // The first death ends the run, so deaths is 0 or 1. The counter rises after the step, which
    // makes the script see 0 in its first frame here.
    for (; run.frames < kTimeLimitFrames && !fpc->finished && run.deaths == 0; ++run.frames) runner.RunFrames(1, kStep);
    run.finished = fpc->finished;
    return run;
  }

  test::TempDir dir;
};

TEST_P(LevelsFinishableTest, TheBotFollowsTheRouteToTheFinishWithoutDying) {
  const std::string name = GetParam();
  AssetStore assets(DefaultAssetDirectory());
  const auto text = assets.ReadText("levels/" + name + ".json");
  ASSERT_TRUE(text) << "no description for " << name;
  const auto route = test::ParseRoute(nlohmann::json::parse(*text));
  // An empty route gives the bot nothing to follow, so it fails here before a level is played.
  ASSERT_FALSE(route.empty());

  const PlayResult run = play(name, route);
  EXPECT_EQ(run.deaths, 0) << name << " killed the character on the way to waypoint " << run.waypoint << " at ("
                           << run.last.x << ", " << run.last.y << ", " << run.last.z << ")";
  EXPECT_TRUE(run.finished) << name << " not finished after " << run.frames * kStep << " s; heading for waypoint "
                            << run.waypoint << " of " << route.size() << ", at (" << run.last.x << ", " << run.last.y
                            << ", " << run.last.z << ")";
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, LevelsFinishableTest, testing::ValuesIn(BuiltInLevels()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace cw
