/*
 * Plays the first built-in level headlessly and follows its ghost from recording to replay.
 * start() loads the play scene and sets the level going; a run ends when the bot reaches the
 * finish or through a direct FinishSequence::Run, and a best run is then saved as the level's
 * ghost. restart() begins another attempt, in which the figure is compared with the stored frames.
 * Frames last one fixed step, so a frame count is also a measure of time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "app/scenes.hpp"
#include "characters/first_person_controller.hpp"
#include "game/character_model.hpp"
#include "game/finish_screen_button.hpp"
#include "game/finish_sequence.hpp"
#include "game/game_manager.hpp"
#include "game/ghost_figure.hpp"
#include "game/ghost_recorder.hpp"
#include "game/ghost_store.hpp"
#include "game/level_run.hpp"
#include "game/pref_keys.hpp"
#include "game/scene_names.hpp"
#include "platform/headless_runner.hpp"
#include "platform/log.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "support/route_bot.hpp"
#include "support/temp_dir.hpp"
#include "world/object_names.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

constexpr float kStep = 0.02f;  // one fixed step a frame
constexpr const char* kLevel = "level_1";

// The shorter way round: 359 and 1 differ by 358, and 360 - 358 gives 2.
float yawapart(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

// The play scene on the first built-in level, as the level select starts it.
class GhostRunTest : public testing::Test {
 protected:
  GhostRunTest() : runner(EngineConfig{dir.path(), DefaultAssetDirectory()}) {
    RegisterTemplates(engine());
    RegisterScenes(engine());
  }
  void start(int skin = 0) {
    // The skin is stored before the scene loads and the level name is set before the first frame,
    // because both are taken up at startup. An ASSERT here ends only this helper, so fpc can still
    // be null in the test.
    engine().prefs().SetInt(PrefKeys::SkinSelect, skin);
    runner.LoadScene(SceneNames::Play);
    GameManager* gm = GameManager::Instance(engine());
    gm->loadName = kLevel;
    gm->ID = 0;
    frames(1);
    World* world = World::Instance(engine());
    ASSERT_TRUE(world && world->player);
    fpc = world->player->GetComponent<FirstPersonController>();
    ASSERT_NE(fpc, nullptr);
  }
  Engine& engine() { return runner.engine(); }
  void frames(int n) { runner.RunFrames(n, kStep); }
  LevelRun& run() { return *LevelRun::Instance(engine()); }
  glm::vec3 playerAt() { return fpc->transform().position(); }
  void restart() {
    fpc->finishScreen->GetComponent<FinishScreenButton>()->RestartButton();
    // Up to 400 frames, 8 s, are allowed for the clock to start; the ASSERT reports a run that
    // never does.
    for (int i = 0; i < 400 && run().timer().phase() != RunTimer::Phase::Running; ++i) frames(1);
    ASSERT_EQ(run().timer().phase(), RunTimer::Phase::Running);
  }
  std::string finishNote() { return FindUiComponent<TextLabel>(fpc->finishScreen, FinishWindowPaths::TimeNote)->text; }

  // Runs the level's route with the bot on the joystick; the character's position after every
  // frame, from the scene's first frame, in which the clock started.
  std::vector<glm::vec3> botRunToTheFinish() {
    AssetStore assets(DefaultAssetDirectory());
    const auto route = test::ParseRoute(nlohmann::json::parse(*assets.ReadText(std::string("levels/") + kLevel + ".json")));
    auto* mover = fpc->gameObject()->GetComponent<CharacterController>();
    test::RouteBot bot(route, playerAt(), {fpc->m_WalkSpeed, fpc->m_RunSpeed, kStep});
    runner.SetScript(ScriptedInput([&](int) {
      if (fpc->respawn) return InputFrame{};
      test::BotView view;
      view.position = playerAt();
      // The position is the middle of the character: at y 9 with height 2 the feet are at 8.
      view.feetY = view.position.y - mover->height * 0.5f;
      view.forward = fpc->transform().forward();
      view.right = fpc->transform().right();
      view.grounded = mover->isGrounded();
      view.jumping = fpc->m_Jumping;
      return bot.Steer(view);
    }));
    // Index 0 is where the character stood before the first frame run here, which lines path[k] up
    // with frame k of the ghost.
    std::vector<glm::vec3> path{playerAt()};
    // 6000 frames are 120 s, so a stuck bot ends the loop and the caller's check of finished
    // fails.
    for (int i = 0; i < 6000 && !fpc->finished; ++i) {
      frames(1);
      path.push_back(playerAt());
    }
    // The script above holds references to bot and mover, which end with this function, so it must
    // be replaced before returning.
    runner.SetScript(ScriptedInput(std::vector<InputFrame>{}));
    return path;
  }

  test::TempDir dir;
  HeadlessRunner runner;
  FirstPersonController* fpc = nullptr;
};

TEST_F(GhostRunTest, TheBestRunIsRecordedAndReplaysStepByStepAsASeeThroughFigureInThePlayersSkin) {
  start(2);
  ASSERT_EQ(run().timer().phase(), RunTimer::Phase::Running);
  const std::vector<glm::vec3> path = botRunToTheFinish();
  ASSERT_TRUE(fpc->finished) << "the bot reaches the finish";
  EXPECT_EQ(finishNote(), "New best!");

  const auto ghost = GhostStore::Load(engine().files(), kLevel, 20000);
  ASSERT_TRUE(ghost) << "the new best run is kept as the level's ghost";
  ASSERT_GT(ghost->frames.size(), 50u);
  EXPECT_LE(ghost->frames.size(), path.size());
  // A run of 500 frames is 10.0 s and must be stamped within 0.05 s of that.
  EXPECT_NEAR(ghost->frames.size() * kStep, ghost->centiseconds / 100.0, 0.05) << "one frame a step of the timed run";
  // Frame k holds where the character stood when the k-th step after the start began.
  for (std::size_t k = 0; k < ghost->frames.size(); ++k) {
    ASSERT_LT(glm::distance(ghost->frames[k].position, path[k]), 1e-4f) << "frame " << k;
  }
  EXPECT_EQ(ghost->states.front(), "idle1");
  EXPECT_NE(std::find(ghost->states.begin(), ghost->states.end(), "Run"), ghost->states.end());

  // The next attempt: the player stays at the start while the ghost runs.
  restart();
  const GhostFigure* figure = nullptr;
  std::size_t shown = 0;
  bool seen = false;
  for (std::size_t k = 0; k < ghost->frames.size(); ++k) {
    frames(1);
    figure = run().ghostFigure();
    ASSERT_NE(figure, nullptr);
    // Playback has already moved past frame k by now, while the figure still stands on it.
    ASSERT_EQ(run().ghost().position(), k + 1);
    const Transform& t = figure->transform();
    ASSERT_LT(glm::distance(t.position(), ghost->frames[k].position), 1e-4f) << "step " << k;
    ASSERT_LT(yawapart(YawOf(t.forward()), ghost->frames[k].yaw), 1e-2f) << "step " << k;
    // The figure starts where the player stands and need not show at every step, so visibility is
    // gathered over the whole replay.
    seen = seen || figure->gameObject()->activeSelf();
    ++shown;
  }
  EXPECT_EQ(shown, ghost->frames.size());
  EXPECT_TRUE(seen) << "the ghost left the player behind and showed";
  frames(1);
  EXPECT_FALSE(figure->gameObject()->activeSelf()) << "the ghost is gone once its run is over";

  GameObject* body = figure->gameObject()->FindChild(CHARACTER_BODY);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(ShownSkin(body), 2) << "the player's skin";
  const auto renderers = body->GetComponentsInChildren<MeshRenderer>(true);
  ASSERT_FALSE(renderers.empty());
  for (const MeshRenderer* renderer : renderers) {
    for (const auto& material : renderer->materials) {
      EXPECT_TRUE(material->transparent);
      EXPECT_LT(material->color.a, 0.6f);
    }
  }
  EXPECT_EQ(engine().FindObjectsOfType<FirstPersonController>(true).size(), 1u) << "the ghost is only a figure";

  // With the option off the ghost still keeps time but is never shown.
  GameManager::Instance(engine())->settings.ghost = false;
  restart();
  bool showedWhileOff = false;
  // 200 frames are 4 s. The figure pointer from the replay above is used on, so the restart must
  // keep that figure.
  for (int i = 0; i < 200; ++i) {
    frames(1);
    showedWhileOff = showedWhileOff || figure->gameObject()->activeSelf();
  }
  EXPECT_FALSE(showedWhileOff);
}

TEST_F(GhostRunTest, ADamagedGhostIsIgnoredWithALogLineAndTheNextBestRunReplacesIt) {
  const auto path = GhostStore::PathOf(FileSystem(dir.path()), kLevel);
  std::filesystem::create_directories(path.parent_path());
  // Seven bytes: a good start with version 1, but the file ends inside the header.
  ASSERT_TRUE(FileSystem(dir.path()).WriteAll(path, Bytes{'C', 'W', 'G', 'H', 1, 0, 0}));
  // Must exist before start(), during which the ghost is read and refused.
  LogCapture log;
  start();
  EXPECT_TRUE(log.contains("Ghost of " + std::string(kLevel) + " ignored: ghost: truncated header"));
  EXPECT_EQ(run().timer().phase(), RunTimer::Phase::Running) << "the level plays on";
  // Exactly 100 frames follow the start of the clock, giving 100 recorded frames and 100 * 0.02 s
  // = 2.00 s, the 200 centiseconds checked below.
  frames(100);
  EXPECT_EQ(run().ghostFigure(), nullptr) << "nothing to show";

  FinishSequence::Run(engine(), {fpc->finishScreen, fpc->addingCash});
  EXPECT_EQ(finishNote(), "New best!");
  const auto ghost = GhostStore::Load(engine().files(), kLevel, 20000);
  ASSERT_TRUE(ghost) << "the best run took the damaged file's place";
  EXPECT_EQ(ghost->frames.size(), 100u);
  EXPECT_EQ(ghost->centiseconds, 200);
}

}  // namespace
}  // namespace cw
