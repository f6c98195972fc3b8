#include <gtest/gtest.h>

#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/run_objects.hpp"
#include "app/scenes.hpp"
#include "characters/first_person_controller.hpp"
#include "game/finish_screen.hpp"
#include "game/finish_sequence.hpp"
#include "game/game_manager.hpp"
#include "game/pref_keys.hpp"
#include "game/scene_names.hpp"
#include "game/start_game_panel.hpp"
#include "platform/engine.hpp"
#include "platform/headless_runner.hpp"
#include "platform/net/local_room_service.hpp"
#include "platform/net/realtime_service.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/window_runner.hpp"
#include "platform/ui/text_label.hpp"
#include "race/game_controll.hpp"
#include "race/player_sync.hpp"
#include "race/race_events.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

void keep(const Image& frame, const char* name) {
  if (const char* dir = std::getenv("CUBEWORTH_KEEP_SCREENSHOTS")) sdl::WritePng(std::filesystem::path(dir) / name, frame);
}

int shades(const Image& frame, int x0, int y0, int x1, int y1) {
  std::set<int> seen;
  for (int y = y0; y < y1; y += 2) {
    for (int x = x0; x < x1; x += 2) {
      const glm::ivec4 p = testing::PixelAt(frame, x, y);
      seen.insert(p.r * 65536 + p.g * 256 + p.b);
    }
  }
  return static_cast<int>(seen.size());
}

// A race of two on level 1: Ann in a real window, Bob headless beside her on the same hub.
// Ann's screen shows the countdown, then Bob's figure in his skin, then the placing list.
TEST(RaceScreenshotTest, TheCountdownTheOtherPlayerAndThePlacingList) {
  LocalRoomHub hub;
  test::TempDir dirA;
  Engine a{EngineConfig{dirA.path(), DefaultAssetDirectory()}};
  // The picture is read at the window's size: the full-resolution preset, whatever the driver.
  a.prefs().SetInt(PrefKeys::Qual, QualitySettings::DEFAULT_LEVEL);
  auto runner = sdl::WindowRunner::Create(a, testing::TestWindowOptions(640, 360));
  ASSERT_TRUE(runner);
  testing::KeepGraphicsDriverLoaded();
  test::TempDir dirB;
  HeadlessRunner b{EngineConfig{dirB.path(), DefaultAssetDirectory()}};
  RealtimeService& netA = InstallLocalRoomService(a, hub).service;
  RealtimeService& netB = InstallLocalRoomService(b.engine(), hub).service;
  for (Engine* e : {&a, &b.engine()}) {
    RegisterTemplates(*e);
    RegisterScenes(*e);
    BuildRunObjects(*e);
  }
  auto step = [&](int n = 1) {
    for (int i = 0; i < n; ++i) {
      runner->StepFrame();
      b.RunFrames(1);
    }
  };
  netA.Connect({"Ann", "1"});
  netB.Connect({"Bob", "1"});
  step();
  for (Engine* e : {&a, &b.engine()}) {
    GameManager* gm = GameManager::Instance(*e);
    gm->online = true;
    gm->loadName = "level_1";
    gm->ID = 0;
  }
  GameManager::Instance(b.engine())->setSkinIndex = 2;
  netA.CreateRoom("race", {});
  step();
  netB.JoinRoom("race", "");
  step();
  netA.SetLocalPlayerProperties({{SKIN_PROPERTY, std::int32_t{0}}});
  netB.SetLocalPlayerProperties({{SKIN_PROPERTY, std::int32_t{2}}});
  step();
  netA.LoadScene(SceneNames::Play);

  // The countdown's first number on Ann's screen ("3" unless the scene's first frame was slow
  // enough to run past it, as in a sanitizer build).
  auto panelText = [&] {
    GameControll* control = GameControll::Instance(a);
    StartGamePanel* panel = control ? control->startGamePanel : nullptr;
    return panel && panel->gameObject()->activeSelf() && panel->timerText ? panel->timerText->text : std::string();
  };
  // The scene loads and the countdown runs on real time, so the wait is bounded by time, not by
  // frames.
  const std::set<std::string> numbers{"3", "2", "1"};
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!numbers.count(panelText()) && std::chrono::steady_clock::now() < giveUp) step();
  ASSERT_TRUE(numbers.count(panelText())) << "the panel shows \"" << panelText() << "\"";
  step(12);
  const Image countdown = runner->device().ReadFrame();
  keep(countdown, "race_countdown.png");
  EXPECT_NE(testing::PixelAt(countdown, 320, 137), testing::PixelAt(countdown, 320, 20)) << "the panel is drawn";

  // Once the race runs, Bob stands a few steps in front of Ann, facing her.
  World* worldA = World::Instance(a);
  World* worldB = World::Instance(b.engine());
  auto* fpcA = worldA->player->GetComponent<FirstPersonController>();
  // The window runs on real time: the countdown takes its four seconds however fast the frames are.
  for (int i = 0; i < 20000 && !fpcA->resolution; ++i) step();
  ASSERT_TRUE(fpcA->resolution);
  const glm::vec3 eye = worldA->player->transform().position();
  const glm::vec3 ahead = worldA->player->transform().forward();
  worldB->player->transform().SetPosition(eye + ahead * 4.0f);
  worldB->player->transform().SetRotation(worldA->player->transform().rotation() *
                                          glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
  step(90);
  PlayerSync* bobOnA = GameControll::Instance(a)->FindPlayer(netB.localActor());
  ASSERT_NE(bobOnA, nullptr);
  ASSERT_TRUE(bobOnA->body->GetChild(2)->activeSelf()) << "Bob's copy wears his skin";
  const Image figure = runner->device().ReadFrame();
  keep(figure, "race_other_player.png");
  EXPECT_GT(shades(figure, 280, 120, 360, 300), 12) << "Bob's figure stands in the middle of the picture";

  // Bob finishes first, then Ann: her finish window lists them both.
  auto* fpcB = worldB->player->GetComponent<FirstPersonController>();
  FinishSequence::Run(b.engine(), {fpcB->finishScreen, fpcB->addingCash});
  step(3);
  FinishSequence::Run(a, {fpcA->finishScreen, fpcA->addingCash});
  step(6);
  FinishScreen* screen = GameControll::Instance(a)->finishScreen;
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->slots.size(), 2u);
  const Image places = runner->device().ReadFrame();
  keep(places, "race_placing_list.png");
  EXPECT_GT(shades(places, 480, 80, 620, 280), 8) << "the rows of the placing list are drawn";
}

}  // namespace
}  // namespace cw
