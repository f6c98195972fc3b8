/*
 * Tests how a nickname is proposed, refused and saved, and how downloaded levels are listed and
 * chosen. The nickname tests build the login form with open and compare the stored preference, the
 * GameManager and the calls the lobby service recorded. The download test puts files in the folder
 * before the panel becomes active, follows one slot into the GameManager, then opens the panel
 * again with the levels gone.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/game_manager.hpp"
#include "game/nickname_service.hpp"
#include "game/pref_keys.hpp"
#include "platform/engine.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text_label.hpp"
#include "sharing/download_panel.hpp"
#include "sharing/login_system.hpp"
#include "storage/save_system.hpp"
#include "support/temp_dir.hpp"

namespace cw::test {
namespace {

// Both calls go into one list with a prefix, so a comparison checks their kind and order together:
// connecting as Sam leaves "connect Sam".
struct RecordingService : Component, NicknameService {
  std::vector<std::string> calls;
  void Connect(const std::string& nick) override { calls.push_back("connect " + nick); }
  void ChangeNickname(const std::string& nick) override { calls.push_back("rename " + nick); }
};

class NicknameTest : public ::testing::Test {
 protected:
  LoginSystem& open() {
    GameObject* root = engine.CreateObject("Login");
    login = root->AddComponent<LoginSystem>();
    login->inputFieldLogin = engine.CreateObject("Field", root)->AddComponent<InputField>();
    login->loginText = engine.CreateObject("Shown", root)->AddComponent<TextLabel>();
    login->lobbyManager = service;
    // The fields are wired before this frame because the login uses them during it; when open
    // returns, the name has been passed to Connect.
    engine.Step(0.02f);
    return *login;
  }
  // The folder is declared before the engine that is built on its path, so it is also removed
  // after the engine is gone.
  TempDir dir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
  GameManager* gm = engine.CreateObject("GameManager")->AddComponent<GameManager>();
  RecordingService* service = engine.CreateObject("Lobby")->AddComponent<RecordingService>();
  LoginSystem* login = nullptr;
};

TEST_F(NicknameTest, TheFirstStartProposesANameAndStoresNothing) {
  LoginSystem& l = open();
  const std::string proposal = l.inputFieldLogin->text();
  // rfind with position 0 matches at the start alone, which makes it a prefix test. Stopping here
  // on failure keeps substr and stoi below away from text without a number.
  ASSERT_EQ(proposal.rfind("PRO_", 0), 0u) << proposal;
  const int number = std::stoi(proposal.substr(4));
  EXPECT_GE(number, 100);
  EXPECT_LE(number, 999999);
  EXPECT_FALSE(engine.prefs().HasKey(PrefKeys::Name));
  EXPECT_EQ(gm->loginPlayer, "");
  EXPECT_EQ(service->calls, std::vector<std::string>{"connect " + proposal});
  // Saving the proposal unchanged keeps it.
  l.SaveLogin();
  EXPECT_EQ(engine.prefs().GetString(PrefKeys::Name), proposal);
  EXPECT_EQ(gm->loginPlayer, proposal);
  EXPECT_EQ(service->calls.back(), "rename " + proposal);
}

TEST_F(NicknameTest, RefusedNamesChangeNothing) {
  // Stored before open, since the login reads the saved name in the frame that open runs.
  engine.prefs().SetString(PrefKeys::Name, "Sam");
  LoginSystem& l = open();
  EXPECT_EQ(l.loginText->text, "Sam");
  EXPECT_EQ(gm->loginPlayer, "Sam");
  // The characters &, * and ^ also end items in the map lists, where an author's name holding ^
  // would be cut in two.
  for (const std::string bad : {"Max&Co", "a*b", "x^y", "", "\xD0\x9C\xD0\xB0\xD0\xBA\xD1\x81"}) {
    l.inputFieldLogin->SetText(bad);
    l.SaveLogin();
    EXPECT_EQ(engine.prefs().GetString(PrefKeys::Name), "Sam") << bad;
    EXPECT_EQ(gm->loginPlayer, "Sam") << bad;
  }
  // The one call comes from open; five refused saves add no rename.
  EXPECT_EQ(service->calls, std::vector<std::string>{"connect Sam"});
  EXPECT_TRUE(IsValidNickname("Tower 2"));
}

TEST(DownloadPanelTest, ListsTheLevelFilesByNameAndPlaysOne) {
  TempDir dir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
  auto* gm = engine.CreateObject("GameManager")->AddComponent<GameManager>();
  const auto folder = SaveSystem::DownloadedLevelsFolder(engine.files());
  std::filesystem::create_directories(folder);
  for (const char* name : {"tower.txt", "Castle.txt", "bridge.txt", "notes.png"}) std::ofstream(folder / name) << "x";
  engine.templates().Register("DownloadEntry", [](Engine& e) {
    GameObject* entry = e.CreateObject("Entry");
    entry->AddComponent<DownloadSlot>()->levelName = e.CreateObject("Name", entry)->AddComponent<TextLabel>();
    return entry;
  });
  GameObject* root = engine.CreateObject("Downloads");
  // Inactive until its fields are set, so the panel does not fill its list before the template,
  // ruler and message exist.
  root->SetActive(false);
  auto* panel = root->AddComponent<DownloadPanel>();
  panel->slotTemplate = "DownloadEntry";
  panel->ruler = engine.CreateObject("Ruler", root);
  panel->messageText = engine.CreateObject("Empty", root);
  root->SetActive(true);
  engine.Step(0.02f);
  ASSERT_EQ(panel->levelSlots.size(), 3u);
  // The order ignores case: by byte value "Castle" would come before "bridge". The .png file is
  // left out.
  EXPECT_EQ(panel->levelSlots[0].level, "bridge");
  EXPECT_EQ(panel->levelSlots[1].level, "Castle");
  EXPECT_EQ(panel->levelSlots[2].level, "tower");
  EXPECT_FALSE(panel->messageText->activeSelf());
  GameObject* second = panel->ruler->GetChild(1);
  EXPECT_EQ(second->name(), "slot 1");
  auto* slot = second->GetComponent<DownloadSlot>();
  EXPECT_EQ(slot->levelName->text, "Castle");
  slot->Load();
  EXPECT_EQ(gm->loadName, "Castle");
  EXPECT_FALSE(gm->creativeMode);
  EXPECT_TRUE(gm->loadCreative);
  EXPECT_TRUE(gm->loadDownloadCreative);

  // notes.png stays behind, so the panel must show its empty message although the folder still
  // holds a file.
  for (const char* name : {"tower.txt", "Castle.txt", "bridge.txt"}) std::filesystem::remove(folder / name);
  panel->Open();
  engine.Step(0.02f);
  EXPECT_TRUE(panel->levelSlots.empty());
  EXPECT_TRUE(panel->messageText->activeSelf());
}

}  // namespace
}  // namespace cw::test
