// Only a created level its author has finished since it was last saved may be shared: a file
// changed after its finish stays unshareable until it is finished again as it now is.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/finish_sequence.hpp"
#include "game/game_manager.hpp"
#include "game/level_clearance.hpp"
#include "game/selection_button.hpp"
#include "game/upload_readiness.hpp"
#include "platform/engine.hpp"
#include "platform/net/scripted_http_client.hpp"
#include "platform/ui/text_label.hpp"
#include "sharing/map_uploader.hpp"
#include "storage/nrbf_writer.hpp"
#include "storage/save_system.hpp"
#include "support/temp_dir.hpp"
#include "world/world_data.hpp"

namespace cw {
namespace {
namespace fs = std::filesystem;

constexpr const char* kNotFinished = "Finish it in Play first: only finished levels are shared.";

// A flat level with its finish a few cells from the start; more scenery makes another file.
std::shared_ptr<WorldData> flatLevel(int extraScenery = 0) {
  auto world = std::make_shared<WorldData>("Tower", 0, 25, 33, 25);
  world->AddToExpelledSceneryList(glm::vec3(25.5f, 33.0f, 32.5f), 0, nullptr, 0.0f);
  for (int i = 0; i < extraScenery; ++i) {
    world->AddToExpelledSceneryList(glm::vec3(20.5f + i, 33.0f, 20.5f), 1, nullptr, 0.0f);
  }
  return world;
}

class LevelClearanceTest : public testing::Test {
 public:
  LevelClearanceTest() : engine(EngineConfig{data.path(), CUBEWORTH_ASSET_DIR}) {
    manager = engine.CreateObject("GameManager")->AddComponent<GameManager>();
    manager->loadName = "Tower";
    manager->loginPlayer = "PRO_1";
    http = &InstallScriptedHttpClient(engine);
    http->SetHandler([](const HttpRequest&) { return ScriptedReply::Text("Saved"); });
    engine.CreateObject("MapUploader")->AddComponent<MapUploader>();
    GameObject* upload = engine.CreateObject("UploadButton");
    button = upload->AddComponent<SelectionButton>();
    button->resultText = upload->AddComponent<TextLabel>();
    EXPECT_TRUE(engine.files().CreateFolder(SaveSystem::CreatedLevelsFolder(engine.files())));
  }

  fs::path file() { return SaveSystem::CreatedLevelsFolder(engine.files()) / "Tower.txt"; }
  Bytes bytes() { return engine.files().ReadAll(file()).value_or(Bytes{}); }
  void write(const Bytes& content) { ASSERT_TRUE(engine.files().WriteAll(file(), content)); }

  // The finish of a run in the play scene, of the created level or of a downloaded one.
  void finish(bool downloaded = false) {
    manager->loadCreative = true;
    manager->loadDownloadCreative = downloaded;
    ASSERT_TRUE(FinishSequence::Run(engine, {}));
  }

  // Presses upload and lets the replies come; the level bytes that reached the server, if any.
  std::optional<Bytes> pressUpload() {
    const std::size_t before = http->requests().size();
    button->UploadData();
    for (int i = 0; i < 5; ++i) engine.Step(0.02f);
    for (std::size_t i = before; i < http->requests().size(); ++i) {
      if (const FormFile* sent = http->requests()[i].form.File("fileUpload")) return sent->content;
    }
    EXPECT_EQ(http->requests().size(), before) << "a record went out without its file";
    return std::nullopt;
  }

  // What the level action window says when it opens on the level.
  std::string readiness() {
    GameObject* window = engine.CreateObject("LevelAction");
    auto* message = window->AddComponent<TextLabel>();
    message->text = "Share it with everyone";
    window->AddComponent<UploadReadiness>()->message = message;
    engine.Step(0.02f);
    const std::string text = message->text;
    engine.DestroyImmediate(window);
    return text;
  }

  test::TempDir data;
  Engine engine;
  GameManager* manager = nullptr;
  ScriptedHttpClient* http = nullptr;
  SelectionButton* button = nullptr;
};

TEST_F(LevelClearanceTest, AFileChangedAfterItsFinishIsRefusedUntilFinishedAgain) {
  struct Case {
    const char* what;
    std::function<void(LevelClearanceTest&)> change;
  };
  const std::vector<Case> cases = {
      {"saved again by the editor with more scenery",
       [](LevelClearanceTest& t) { ASSERT_TRUE(SaveSystem::SaveWorld(t.engine, LevelSource::Created, flatLevel(1))); }},
      {"one byte changed",
       [](LevelClearanceTest& t) {
         Bytes b = t.bytes();
         b[b.size() / 2] ^= 0x01;
         t.write(b);
       }},
      {"a byte added at the end",
       [](LevelClearanceTest& t) {
         Bytes b = t.bytes();
         b.push_back(0);
         t.write(b);
       }},
      {"cut short by one byte",
       [](LevelClearanceTest& t) {
         Bytes b = t.bytes();
         b.pop_back();
         t.write(b);
       }},
      {"emptied", [](LevelClearanceTest& t) { t.write({}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes original = WriteLevel(*SaveSystem::SaveGame(flatLevel()));
    write(original);
    finish();
    ASSERT_TRUE(IsLevelCleared(engine, "Tower"));
    EXPECT_EQ(readiness(), "Share it with everyone");
    EXPECT_EQ(pressUpload(), original);
    EXPECT_EQ(button->resultText->text, "Uploaded");

    c.change(*this);
    const Bytes changed = bytes();
    ASSERT_NE(changed, original);
    EXPECT_FALSE(IsLevelCleared(engine, "Tower"));
    EXPECT_EQ(readiness(), kNotFinished);
    EXPECT_EQ(pressUpload(), std::nullopt);
    EXPECT_EQ(button->resultText->text, kNotFinished);
    // A downloaded level of the same name finished in its place proves nothing of this file.
    finish(/*downloaded=*/true);
    EXPECT_EQ(pressUpload(), std::nullopt);

    // Finished as it now is, the changed file goes, and it is the changed file that goes.
    finish();
    EXPECT_EQ(readiness(), "Share it with everyone");
    EXPECT_EQ(pressUpload(), changed);
    EXPECT_EQ(button->resultText->text, "Uploaded");
  }
}

// The finish is remembered per level: another level with the very same bytes, or a new level
// made under the name of a finished one that was deleted, has not been finished.
TEST_F(LevelClearanceTest, AFinishCountsOnlyForTheLevelThatWasFinished) {
  const Bytes level = WriteLevel(*SaveSystem::SaveGame(flatLevel()));
  write(level);
  finish();
  const fs::path twin = SaveSystem::CreatedLevelsFolder(engine.files()) / "Twin.txt";
  ASSERT_TRUE(engine.files().WriteAll(twin, level));
  EXPECT_FALSE(IsLevelCleared(engine, "Twin"));
  manager->loadName = "Twin";
  EXPECT_EQ(pressUpload(), std::nullopt);

  manager->loadName = "Tower";
  fs::remove(file());
  EXPECT_EQ(pressUpload(), std::nullopt);
  ASSERT_TRUE(SaveSystem::SaveWorld(engine, LevelSource::Created, flatLevel(2)));
  EXPECT_FALSE(IsLevelCleared(engine, "Tower"));
  EXPECT_EQ(pressUpload(), std::nullopt);
}

}  // namespace
}  // namespace cw
