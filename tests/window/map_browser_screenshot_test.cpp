// The shared-levels browser of the main menu, drawn in a window, filled by the real map server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/main_menu_names.hpp"
#include "app/scenes.hpp"
#include "game/pref_keys.hpp"
#include "game/scene_names.hpp"
#include "platform/engine.hpp"
#include "platform/net/curl_http_client.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/window_runner.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_layout.hpp"
#include "sharing/download_map_script.hpp"
#include "sharing/map_server_settings.hpp"
#include "sharing/public_maps_panel.hpp"
#include "support/map_server/raw_http.hpp"
#include "support/map_server/running_map_server.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"

namespace cw::sdl {
namespace {

// Runs the whole path of a shared level: upload and database entry over HTTP, likes, then the
// game's own client fetching the lists and pictures into the slots. Checks first the data held by
// the slots, then the pixels on the screen.
TEST(MapBrowserPictureTest, SlotsShowNamesAuthorsLikesAndPictures) {
  auto server = test::RunningMapServer::Start("");
  ASSERT_TRUE(server);
  // Three built-in levels shared by three players, the second liked most.
  int address = 10;
  for (int level : {3, 5, 10}) {
    const std::string name = "Course " + std::to_string(level);
    // Each level takes two requests: the file itself, then the database entry that lists it under
    // the same name. Both must succeed, or the browser would have fewer than three slots to fill.
    ASSERT_EQ(test::PostFile(server->folder() + "/uploadParkourMap.php",
                             {"fileUpload", name + ".txt", "file/txt", test::BuiltInLevelBytes(level)})
                  .status,
              200);
    // The author is made from the level number, so level 5 belongs to PRO_555, and a slot that
    // mixed up two entries would show it.
    ASSERT_EQ(test::PostForm(server->folder() + "/fillingDataBase.php", {{"worldName", name},
                                                                        {"size", "1"},
                                                                        {"author", "PRO_" + std::to_string(level * 111)},
                                                                        {"downloadlink", "x"},
                                                                        {"date", "2026:12:24"}})
                  .status,
              200);
  }
  // Entries are numbered from 1 in the order they were added, so 2 is Course 5. Every like is sent
  // under an address of its own, ending in 10, 11 and 12 here and 13 below. That leaves Course 5
  // with three likes, Course 10 with one and Course 3 with none.
  for (int i = 0; i < 3; ++i) {
    test::PostForm(server->folder() + "/saveLike.php", {{"SaveRe", "2"}}, {"127.0.0." + std::to_string(address++)});
  }
  test::PostForm(server->folder() + "/saveLike.php", {{"SaveRe", "3"}}, {"127.0.0." + std::to_string(address++)});

  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
  engine.prefs().SetString(PrefKeys::Name, "Sam");
  // The server's address and the HTTP client are set before the main menu loads, so the browser
  // asks the local server from its first request.
  ASSERT_TRUE(SetMapServerBaseAddress(engine, server->base()));
  InstallCurlHttpClient(engine);
  RegisterTemplates(engine);
  RegisterScenes(engine);
  auto runner = WindowRunner::Create(engine, testing::TestWindowOptions(1280, 720));
  ASSERT_NE(runner, nullptr) << "no window: run the window tests under xvfb-run";
  testing::KeepGraphicsDriverLoaded();
  ASSERT_TRUE(engine.scenes().LoadScene(SceneNames::MainMenu));
  runner->Run(2);
  for (const auto& listener :
       FindUiComponent<Button>(engine.Find(MainMenuWindows::Main), "Public maps")->onClick) {
    listener();
  }
  GameObject* window = engine.Find("PublicMaps");
  ASSERT_NE(window, nullptr);
  auto* panel = window->GetComponent<PublicMapsPanel>();
  // The lists and then the pictures come over the network: frames until they are in.
  auto pictured = [&] {
    // The size is checked before slot 2 is read, as the slots may not exist yet. The third slot's
    // texture stays null until its picture has arrived.
    if (panel->slots.size() < 3) return false;
    auto* script = panel->slots[2]->GetComponent<DownloadMapScript>();
    return script->thumbnail && script->thumbnail->sprite.texture != nullptr;
  };
  // Gives up after 300 rounds. The sleep of 5 ms in each adds up to at least 1.5 seconds of real
  // time for the server, however fast the frames are drawn.
  for (int i = 0; i < 300 && !pictured(); ++i) {
    runner->Run(1);
    usleep(5000);
  }
  runner->Run(30);  // the window's opening animation has played
  // Tells a loop that ran out of rounds from one that ended because the pictures came, before the
  // textures are used below.
  ASSERT_TRUE(pictured());
  const Image frame = runner->device().ReadFrame();
  if (const char* keep = std::getenv("CUBEWORTH_KEEP_SCREENSHOTS")) {
    std::filesystem::create_directories(keep);
    WritePng(std::filesystem::path(keep) / "shared_levels.png", frame);
  }

  // The most liked level comes first, so Course 5 is in slot 0 although it was shared second.
  auto* first = panel->slots[0]->GetComponent<DownloadMapScript>();
  EXPECT_EQ(first->nameFile, "Course 5");
  EXPECT_EQ(first->nameText->text, "Course 5");
  EXPECT_EQ(first->autor->text, "PRO_555");
  EXPECT_EQ(first->likes, 3);
  // Three levels were shared, so the fourth slot exists but stays hidden.
  EXPECT_FALSE(panel->slots[3]->activeSelf());
  // A real level's picture is not one flat colour: its course shows.
  const auto& texture = *panel->slots[0]->GetComponent<DownloadMapScript>()->thumbnail->sprite.texture;
  EXPECT_EQ(texture.width(), 128);
  // Compares the middle of the 128 pixel wide picture with a point near its corner.
  EXPECT_NE(texture.GetPixel(64, 64), texture.GetPixel(2, 2));
  // And it is on the screen, where the slot's picture is.
  const UiRect thumb = ScreenRectOf(*first->thumbnail->gameObject(), glm::vec2(1280, 720));
  const glm::ivec4 centre = testing::PixelAtScreenPoint(frame, glm::vec3(thumb.center(), 0.0f));
  const glm::ivec4 placeholder(glm::round(first->thumbnailPlaceholder * 255.0f));
  // The placeholder's colour is scaled from 0..1 to 0..255 to match the frame. A slot still
  // showing it would give a sum near 0, well under the 30 required.
  EXPECT_GT(glm::abs(centre.r - placeholder.r) + glm::abs(centre.g - placeholder.g) + glm::abs(centre.b - placeholder.b), 30);
}

}  // namespace
}  // namespace cw::sdl
