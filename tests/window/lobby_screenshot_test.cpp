// The race lobby drawn in a window: the online window, the open rooms, the room creation
// window with its level list, and the waiting window of a room of two. The other player runs
// headless beside it on the same room hub.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/scenes.hpp"
#include "game/game_manager.hpp"
#include "game/pref_keys.hpp"
#include "game/scene_names.hpp"
#include "lobby/create_room_system.hpp"
#include "lobby/lobby_manager.hpp"
#include "lobby/room_window.hpp"
#include "platform/engine.hpp"
#include "platform/net/local_room_service.hpp"
#include "platform/render/camera.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/window_runner.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_layout.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"

namespace cw::sdl {
namespace {

constexpr int kOpenFrames = 30;

// Two engines share one room hub: Alice's is drawn in the window, Bob's is only stepped. The hub
// is declared first so that it outlives both engines, and the runner last so that the window is
// gone before its engine.
class LobbyPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both players get the same progress and their room service before the main menu loads. The
    // progress of 3 decides which levels the creation window locks.
    for (Engine* e : {&engine, &other}) {
      e->prefs().SetInt(PrefKeys::LastID, 3);
      RegisterTemplates(*e);
      RegisterScenes(*e);
      InstallLocalRoomService(*e, hub);
    }
    engine.prefs().SetString(PrefKeys::Name, "Alice");
    engine.prefs().SetInt(PrefKeys::SkinSelect, 3);
    other.prefs().SetString(PrefKeys::Name, "Bob");
    other.prefs().SetInt(PrefKeys::SkinSelect, 1);
    runner = WindowRunner::Create(engine, testing::TestWindowOptions(1280, 720));
    // A fatal failure here keeps the test body from running, so the tests can use the runner
    // without checking it.
    ASSERT_NE(runner, nullptr) << "no window: run the window tests under xvfb-run";
    testing::KeepGraphicsDriverLoaded();
    ASSERT_TRUE(engine.scenes().LoadScene(SceneNames::MainMenu));
    ASSERT_TRUE(other.scenes().LoadScene(SceneNames::MainMenu));
    run(3);
  }
  // Frames of both players.
  void run(int n) {
    // The players take turns frame by frame, so what one sends through the hub can be answered by
    // the other within the same run.
    for (int i = 0; i < n; ++i) {
      runner->Run(1);
      other.Step(1.0f / 60.0f);
    }
  }
  // Returns the window's last drawn frame, so the caller must run frames after a change before
  // taking a picture. A file is written only when the environment variable names a folder, which
  // is created if needed.
  Image picture(const std::string& name) {
    const Image frame = runner->device().ReadFrame();
    if (const char* keep = std::getenv("CUBEWORTH_KEEP_SCREENSHOTS")) {
      std::filesystem::create_directories(keep);
      WritePng(std::filesystem::path(keep) / (name + ".png"), frame);
    }
    return frame;
  }
  static GameObject* root(Engine& e, const char* name) {
    for (GameObject* r : e.rootObjects()) {
      if (r->name() == name) return r;
    }
    return nullptr;
  }
  // Runs the button's listeners directly, without a pointer event. The loop goes over a copy, so a
  // listener that changes onClick does not upset it. A missing button fails the test but leaves
  // only this helper, not the caller.
  static void press(Engine& e, const char* window, const char* path) {
    auto* button = FindUiComponent<Button>(root(e, window), path);
    ASSERT_NE(button, nullptr) << path;
    for (const auto& listener : std::vector(button->onClick)) listener();
  }
  // The share of the element's pixels that differ from the sky: something is drawn there.
  double drawn(const Image& image, GameObject* element) {
    // Samples every second pixel in both directions, a quarter of the area. The rectangle is laid
    // out for 1280x720, the size of the window, so its units are pixels.
    const UiRect r = ScreenRectOf(*element, glm::vec2(1280, 720));
    const glm::ivec4 sky(glm::round(Camera{}.backgroundColor * 255.0f));
    int hits = 0, all = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); y += 2) {
      for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); x += 2) {
        const glm::ivec4 p = testing::PixelAtScreenPoint(image, glm::vec3(x, y, 0));
        // The differences of the three channels are added up: 10 in each makes 30 and still counts
        // as sky, 11 in each makes 33 and counts as drawn.
        hits += glm::abs(p.r - sky.r) + glm::abs(p.g - sky.g) + glm::abs(p.b - sky.b) > 30 ? 1 : 0;
        ++all;
      }
    }
    // A rectangle without any sampled pixel gives 0, which fails the callers' checks instead of
    // dividing by zero.
    return all ? static_cast<double>(hits) / all : 0.0;
  }

  LocalRoomHub hub;
  test::TempDir dir, otherDir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
  Engine other{EngineConfig{otherDir.path(), CUBEWORTH_ASSET_DIR}};
  std::unique_ptr<WindowRunner> runner;
};

TEST_F(LobbyPictureTest, TheLobbyTheCreationWindowAndTheRoomOfTwo) {
  press(other, "MainMenu", "Online");
  press(engine, "MainMenu", "Online");
  run(kOpenFrames);
  picture("lobby_online");
  EXPECT_FALSE(FindUiElement(root(engine, "OnlineWindow"), "Panel/Connecting")->activeSelf());

  // Bob's room in Alice's list.
  other.FindObjectOfType<LobbyManager>()->CreateRoom(4, false, 0, "level_1");
  // Gives the new room time to reach Alice's side before she opens the list.
  run(3);
  press(engine, "OnlineWindow", "Panel/Buttons/Rooms");
  run(kOpenFrames);
  const Image rooms = picture("lobby_rooms");
  GameObject* list = FindUiElement(root(engine, "RoomListWindow"), "Panel/Scroll/Viewport/List");
  ASSERT_EQ(list->childCount(), 1);
  EXPECT_GT(drawn(rooms, list->GetChild(0)), 0.5);
  press(engine, "RoomListWindow", "Panel/Back");
  // Bob gives up his own room here, since he joins Alice's at the end.
  other.FindObjectOfType<LobbyManager>()->LeaveRoom();

  press(engine, "OnlineWindow", "Panel/Buttons/Create");
  run(kOpenFrames);
  press(engine, "CreateRoomWindow", "Panel/PublicOption/Choose");
  run(4);
  const Image levels = picture("lobby_level_list");
  GameObject* grid = FindUiElement(root(engine, "CreateRoomWindow"), "Panel/LevelList/Scroll/Viewport/Grid");
  ASSERT_GT(grid->childCount(), 4);
  // With a progress of 3 the slots 0 to 3 are open and slot 4 is the first locked one.
  EXPECT_TRUE(FindUiElement(grid->GetChild(4), "Lock")->activeSelf()) << "past the progress";
  EXPECT_FALSE(FindUiElement(grid->GetChild(3), "Lock")->activeSelf());
  EXPECT_GT(drawn(levels, grid->GetChild(0)), 0.5);
  // Slots count from 0 and level titles from 1, so slot 1 is Level2.
  press(engine, "CreateRoomWindow", "Panel/LevelList/Scroll/Viewport/Grid/slot 1");
  run(2);
  picture("lobby_create_public");
  EXPECT_EQ(FindUiComponent<TextLabel>(root(engine, "CreateRoomWindow"), "Panel/PublicOption/Level")->text, "Level2");

  // The private kind, filled in, then back to public to create.
  auto* create = root(engine, "CreateRoomWindow")->GetComponent<CreateRoomSystem>();
  // The level picked on the public side must also show on the private side, where its label is
  // written with a space.
  create->PrivateModeToggle->SetIsOn(true);
  create->RoomName->SetText("Friday run");
  create->RoomPassword->SetText("s3cret");
  run(2);
  picture("lobby_create_private");
  EXPECT_EQ(create->levelNamePrivateRoom->text, "Level 2");
  // The room is created as a public one, so the name and password typed above do not apply: Bob
  // finds it under the nickname Alice.
  create->PublicModeToggle->SetIsOn(true);
  press(engine, "CreateRoomWindow", "Panel/Buttons/Create");
  run(3);
  other.FindObjectOfType<LobbyManager>()->JoinRoom("Alice");
  run(kOpenFrames);
  const Image room = picture("lobby_room_of_two");
  auto* window = root(engine, "RoomWindow")->GetComponent<RoomWindow>();
  // Stops before slot 1 is read if Bob did not get in. Alice made the room, so Bob's slot offers
  // her the kick button.
  ASSERT_EQ(window->currentSlots.size(), 2u);
  EXPECT_EQ(window->currentSlots[1]->GetComponent<RoomSlot>()->PlayerName->text, "Bob");
  EXPECT_TRUE(window->currentSlots[1]->GetComponent<RoomSlot>()->kickButton->activeSelf());
  EXPECT_GT(drawn(room, window->currentSlots[1]), 0.5);
  EXPECT_GT(drawn(room, window->playButton), 0.5);
  EXPECT_GT(drawn(room, window->lvlIcon->gameObject()), 0.5);
}

}  // namespace
}  // namespace cw::sdl
