// Sharing a level from start to end, as two players on two machines do it: the first finishes
// a level of their own and shares it; the second finds it in the shared levels, likes it,
// searches for it, downloads it, plays it from the downloads and deletes it. Two headless games
// with their own data folders, one real map server on either database, the mouse through the
// real menus.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/main_menu_names.hpp"
#include "app/scenes.hpp"
#include "characters/first_person_controller.hpp"
#include "game/game_manager.hpp"
#include "game/menu_windows.hpp"
#include "game/pref_keys.hpp"
#include "game/scene_names.hpp"
#include "game/selection_window_animation.hpp"
#include "platform/headless_runner.hpp"
#include "platform/net/curl_http_client.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_layout.hpp"
#include "server_maps/map_backend_test.hpp"
#include "sharing/download_map_script.hpp"
#include "sharing/download_panel.hpp"
#include "sharing/map_server_settings.hpp"
#include "sharing/public_maps_panel.hpp"
#include "storage/nrbf_writer.hpp"
#include "storage/save_system.hpp"
#include "support/map_server/raw_http.hpp"
#include "support/temp_dir.hpp"
#include "world/object_names.hpp"
#include "world/world.hpp"
#include "world/world_data.hpp"

namespace cw {
namespace {
namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;
const glm::vec2 kScreen(1280.0f, 720.0f);
constexpr int kWindowFrames = 20;

// One player's game.
class Game {
 public:
  Game(const std::string& nick, const std::string& server) : runner_(EngineConfig{dir_.path(), DefaultAssetDirectory()}) {
    RegisterTemplates(engine());
    RegisterScenes(engine());
    engine().prefs().SetString(PrefKeys::Name, nick);
    SetMapServerBaseAddress(engine(), server);
    InstallCurlHttpClient(engine());
  }
  Engine& engine() { return runner_.engine(); }
  void frames(int n, const InputFrame& input = {}) {
    for (int i = 0; i < n; ++i) engine().Step(kFrame, input);
  }
  // Frames with a little real time between them, for replies over the network; a busy machine
  // gets up to 15 s.
  template <class F>
  bool waitFor(F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done() && std::chrono::steady_clock::now() < until) {
      frames(1);
      usleep(4000);
    }
    return done();
  }
  void click(GameObject* element) {
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(element->activeInHierarchy()) << element->name();
    const glm::vec2 at = ScreenRectOf(*element, kScreen).center();
    frames(1, InputFrame{}.SetMousePosition(at).HoldMouseButton(0));
    frames(1, InputFrame{}.SetMousePosition(at));
  }
  void click(const char* window, const char* path) { click(FindUiElement(engine().Find(window), path)); }
  void openMenu() {
    ASSERT_TRUE(runner_.LoadScene(SceneNames::MainMenu));
    frames(kWindowFrames);
  }
  std::string scene() { return engine().scenes().activeSceneName(); }
  // Carries the character onto the finish and waits for the window.
  void finishLevel() {
    ASSERT_EQ(scene(), SceneNames::Play);
    frames(3);
    GameObject* finish = engine().FindWithTag(Tags::Finish);
    ASSERT_NE(finish, nullptr);
    auto* fpc = World::Instance(engine())->player->GetComponent<FirstPersonController>();
    fpc->transform().SetPosition(finish->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < 30 && !fpc->finished; ++i) frames(1);
    ASSERT_TRUE(fpc->finished);
  }
  std::string actionMessage() {
    return FindUiComponent<TextLabel>(engine().Find(MainMenuWindows::LevelAction), WindowParts::Message)->text;
  }

 private:
  test::TempDir dir_;
  HeadlessRunner runner_;
};

class MapSharingFlowTest : public test::MapBackendTest {
 protected:
  void SetUpOn(const std::string& database) override {
    server = test::RunningMapServer::Start(database);
    ASSERT_TRUE(server);
  }
  std::unique_ptr<test::RunningMapServer> server;
};

TEST_P(MapSharingFlowTest, ShareFindLikeSearchDownloadPlayAndDelete) {
  const std::string maps = server->base();

  // The maker's level: flat ground, the finish seven cells ahead of the start.
  Game maker("Maker", maps);
  const fs::path created = SaveSystem::CreatedLevelsFolder(maker.engine().files());
  ASSERT_TRUE(maker.engine().files().CreateFolder(created));
  auto world = std::make_shared<WorldData>("Tower", 0, 25, 33, 25);
  world->AddToExpelledSceneryList(glm::vec3(25.5f, 33.0f, 32.5f), 0, nullptr, 0.0f);
  ASSERT_TRUE(maker.engine().files().WriteAll(created / "Tower.txt", WriteLevel(*SaveSystem::SaveGame(world))));

  // Not finished yet: the window says why it cannot be shared, and nothing is sent.
  maker.openMenu();
  maker.click(MainMenuWindows::Main, MainMenuParts::MyLevelsButton);
  maker.frames(kWindowFrames);
  GameObject* list = FindUiElement(maker.engine().Find(MainMenuWindows::CreatedLevels), MainMenuParts::LibraryList);
  maker.click(list->GetChild(0));
  maker.frames(kWindowFrames);
  EXPECT_NE(maker.actionMessage().find("Finish it"), std::string::npos) << maker.actionMessage();
  maker.click(MainMenuWindows::LevelAction, WindowParts::UploadButton);
  maker.frames(5);
  EXPECT_EQ(test::PostForm(server->folder() + "/demonstration.php", {}).body, "");

  // Finished in Play, it goes, and the window says so.
  maker.click(MainMenuWindows::LevelAction, WindowParts::PlayButton);
  maker.frames(3);
  maker.finishLevel();
  maker.openMenu();
  maker.click(MainMenuWindows::Main, MainMenuParts::MyLevelsButton);
  maker.frames(kWindowFrames);
  list = FindUiElement(maker.engine().Find(MainMenuWindows::CreatedLevels), MainMenuParts::LibraryList);
  maker.click(list->GetChild(0));
  maker.frames(kWindowFrames);
  maker.click(MainMenuWindows::LevelAction, WindowParts::UploadButton);
  ASSERT_TRUE(maker.waitFor([&] { return maker.actionMessage() == "Uploaded"; })) << maker.actionMessage();

  // The other player finds it among the newest and the most liked.
  Game player("Player", maps);
  player.openMenu();
  player.click(MainMenuWindows::Main, "Public maps");
  auto* panel = player.engine().Find("PublicMaps")->GetComponent<PublicMapsPanel>();
  ASSERT_TRUE(player.waitFor([&] { return !panel->slots.empty(); }))
      << (panel->gameObject()->activeInHierarchy() ? "panel open, " : "panel closed, ")
      << (panel->statusText && panel->statusText->gameObject()->activeSelf() ? panel->statusText->text : "no status shown")
      << "; lists " << panel->names.size() << " " << panel->links.size() << " " << panel->id.size() << " "
      << panel->likes.size() << " " << panel->autor.size() << "\nserver log:\n"
      << server->log();
  player.frames(kWindowFrames);
  for (int variant : {1, 2}) {
    panel->dropdown->SetValue(variant);
    ASSERT_TRUE(player.waitFor([&] { return !panel->slots.empty(); })) << variant;
    player.frames(2);
    auto* slot = panel->slots[0]->GetComponent<DownloadMapScript>();
    EXPECT_EQ(slot->nameText->text, "Tower");
    EXPECT_EQ(slot->autor->text, "Maker");
  }
  player.frames(2);
  // One like, counted once however often it is pressed.
  GameObject* slot = panel->slots[0];
  auto* script = slot->GetComponent<DownloadMapScript>();
  player.click(FindUiElement(slot, "Like"));
  ASSERT_TRUE(player.waitFor([&] { return script->likes == 1; }));
  player.click(FindUiElement(slot, "Like"));
  player.frames(10);
  EXPECT_EQ(test::PostForm(server->folder() + "/demonstrationLike.php", {}).body, "1&");
  // The search finds it by name or author, and nothing for another text.
  auto* search = FindUiComponent<InputField>(player.engine().Find("PublicMaps"), "Panel/Search");
  search->SetText("zzz");
  player.frames(1);
  EXPECT_FALSE(panel->slots[0]->activeSelf());
  search->SetText("make");
  player.frames(1);
  EXPECT_TRUE(panel->slots[0]->activeSelf());

  // Downloaded, played from the downloads and finished there, then deleted.
  player.click(FindUiElement(panel->slots[0], "Download"));
  const fs::path downloaded = SaveSystem::DownloadedLevelsFolder(player.engine().files()) / "Tower.txt";
  ASSERT_TRUE(player.waitFor([&] { return fs::exists(downloaded); }));
  player.click("PublicMaps", "Panel/Back");
  player.frames(kWindowFrames);
  player.click(MainMenuWindows::Main, "Downloads");
  player.frames(kWindowFrames);
  auto* downloads = player.engine().Find("DownloadsWindow")->GetComponent<DownloadPanel>();
  ASSERT_EQ(downloads->levelSlots.size(), 1u);
  EXPECT_EQ(downloads->levelSlots[0].level, "Tower");
  player.click(FindUiElement(downloads->ruler->GetChild(0), "Play"));
  player.frames(3);
  player.finishLevel();
  EXPECT_EQ(World::Instance(player.engine())->worldData->worldName, "Tower");

  player.openMenu();
  player.click(MainMenuWindows::Main, "Downloads");
  player.frames(kWindowFrames);
  downloads = player.engine().Find("DownloadsWindow")->GetComponent<DownloadPanel>();
  auto* entry = downloads->ruler->GetChild(0)->GetComponent<DownloadSlot>();
  player.click(FindUiElement(entry->gameObject(), "Delete"));
  player.frames(kWindowFrames);
  player.click(FindUiElement(entry->deleteWindow, WindowParts::DeleteButton));
  player.frames(kWindowFrames);
  EXPECT_FALSE(fs::exists(downloaded));
  EXPECT_TRUE(downloads->levelSlots.empty());
}

CW_ON_BOTH_MAP_BACKENDS(MapSharingFlowTest);

}  // namespace
}  // namespace cw
