#pragma once
// Players each in their own engine running the real main menu, meeting on one LocalRoomHub:
// the lobby as several game instances see it side by side.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes.hpp"
#include "game/error_data.hpp"
#include "game/game_manager.hpp"
#include "game/pref_keys.hpp"
#include "game/scene_names.hpp"
#include "lobby/create_room_system.hpp"
#include "lobby/join_personal_room.hpp"
#include "lobby/lobby_manager.hpp"
#include "lobby/room_list.hpp"
#include "lobby/room_window.hpp"
#include "platform/engine.hpp"
#include "platform/net/local_room_service.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_find.hpp"
#include "support/temp_dir.hpp"

namespace cw::test {

inline constexpr float kFrame = 1.0f / 60.0f;

struct MenuPlayer {
  // Puts a realtime service into the engine and returns it.
  using Install = std::function<RealtimeService&(Engine&)>;

  // nick "" is a first start: no stored nickname.
  MenuPlayer(const Install& install, const std::string& nick, int skin) {
    if (!nick.empty()) engine.prefs().SetString(PrefKeys::Name, nick);
    engine.prefs().SetInt(PrefKeys::SkinSelect, skin);
    engine.prefs().SetInt(PrefKeys::LastID, 3);
    RegisterTemplates(engine);
    RegisterScenes(engine);
    service = &install(engine);
    engine.scenes().LoadScene(SceneNames::MainMenu);
  }

  RealtimeService& net() { return *service; }
  LobbyManager* lobby() { return engine.FindObjectOfType<LobbyManager>(); }
  GameManager* gm() { return GameManager::Instance(engine); }
  GameObject* window(const char* name) {
    for (GameObject* root : engine.rootObjects()) {
      if (root->name() == name) return root;
    }
    return nullptr;
  }
  template <class T>
  T* windowComponent(const char* name) {
    GameObject* w = window(name);
    return w ? w->GetComponent<T>() : nullptr;
  }
  CreateRoomSystem* createWindow() { return windowComponent<CreateRoomSystem>("CreateRoomWindow"); }
  JoinPersonalRoom* joinWindow() { return windowComponent<JoinPersonalRoom>("JoinPrivateWindow"); }
  RoomList* roomList() { return windowComponent<RoomList>("RoomListWindow"); }
  RoomWindow* roomWindow() { return windowComponent<RoomWindow>("RoomWindow"); }
  bool shown(const char* name) {
    GameObject* w = window(name);
    return w && w->activeSelf();
  }
  // What a click on the button at path of the window does.
  void press(const char* windowName, const char* path) {
    auto* button = FindUiComponent<Button>(window(windowName), path);
    ASSERT_NE(button, nullptr) << windowName << "/" << path;
    for (const auto& listener : std::vector(button->onClick)) listener();
  }
  void type(const char* windowName, const char* path, const std::string& text) {
    auto* field = FindUiComponent<InputField>(window(windowName), path);
    ASSERT_NE(field, nullptr) << path;
    field->SetText(text);
  }
  // The error window's message while it is open or opening, else "".
  std::string error() {
    auto* errors = engine.FindObjectOfType<ErrorData>();
    if (!errors) return "";
    const auto* group = errors->gameObject()->GetComponent<CanvasGroup>();
    return group && group->blocksRaycasts && errors->errorText ? errors->errorText->text : "";
  }
  // Closed, and its text wiped so that the next message is told apart from this one.
  void closeError() {
    auto* errors = engine.FindObjectOfType<ErrorData>();
    if (!errors) return;
    errors->Close();
    if (errors->errorText) errors->errorText->text.clear();
  }
  // Player names of the waiting window's rows, in order.
  std::vector<std::string> rows() {
    std::vector<std::string> names;
    if (RoomWindow* w = roomWindow()) {
      for (GameObject* row : w->currentSlots) names.push_back(row->GetComponent<RoomSlot>()->PlayerName->text);
    }
    return names;
  }
  // Whether each row shows its kick button.
  std::vector<bool> kicks() {
    std::vector<bool> shownKicks;
    if (RoomWindow* w = roomWindow()) {
      for (GameObject* row : w->currentSlots) shownKicks.push_back(row->GetComponent<RoomSlot>()->kickButton->activeSelf());
    }
    return shownKicks;
  }
  bool playShown() { return roomWindow() && roomWindow()->playButton->activeSelf(); }

  TempDir dir;
  Engine engine{EngineConfig{dir.path(), DefaultAssetDirectory()}};
  RealtimeService* service = nullptr;
};

class LobbyTest : public ::testing::Test {
 protected:
  MenuPlayer& add(const std::string& nick, int skin = 0) {
    const MenuPlayer::Install install = [this](Engine& e) -> RealtimeService& {
      return InstallLocalRoomService(e, hub).service;
    };
    players_.push_back(std::make_unique<MenuPlayer>(install, nick, skin));
    return *players_.back();
  }
  // Frames on every player's engine, side by side.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      for (auto& p : players_) p->engine.Step(kFrame);
    }
  }
  // In the race lobby with its room list.
  MenuPlayer& inLobby(const std::string& nick, int skin = 0) {
    MenuPlayer& p = add(nick, skin);
    frames(3);
    p.press("MainMenu", "Online");
    frames(3);
    return p;
  }
  // The player's public room on built-in level index `level`, chosen in the creation window.
  void createPublic(MenuPlayer& p, int level, int maxPlayers = 4) {
    p.press("OnlineWindow", "Panel/Buttons/Create");
    frames(2);
    CreateRoomSystem* create = p.createWindow();
    create->SetMaxNumberPlayer(maxPlayers);
    p.press("CreateRoomWindow", "Panel/PublicOption/Choose");
    p.press("CreateRoomWindow", ("Panel/LevelList/Scroll/Viewport/Grid/slot " + std::to_string(level)).c_str());
    p.press("CreateRoomWindow", "Panel/Buttons/Create");
    frames(3);
  }
  void createPrivate(MenuPlayer& p, const std::string& name, const std::string& pass) {
    p.press("OnlineWindow", "Panel/Buttons/Create");
    frames(2);
    p.createWindow()->PrivateModeToggle->SetIsOn(true);
    p.type("CreateRoomWindow", "Panel/PrivateOption/Name", name);
    p.type("CreateRoomWindow", "Panel/PrivateOption/Password", pass);
    p.press("CreateRoomWindow", "Panel/Buttons/Create");
    frames(3);
  }
  void joinPrivate(MenuPlayer& p, const std::string& name, const std::string& pass) {
    p.press("OnlineWindow", "Panel/Buttons/Private");
    frames(2);
    p.type("JoinPrivateWindow", "Panel/Name", name);
    p.type("JoinPrivateWindow", "Panel/Password", pass);
    p.press("JoinPrivateWindow", "Panel/Buttons/Join");
    frames(3);
  }
  void remove(MenuPlayer& p) {
    std::erase_if(players_, [&](const auto& owned) { return owned.get() == &p; });
  }

  LocalRoomHub hub{LocalRoomHub::Settings{"1", {}}};

 private:
  std::vector<std::unique_ptr<MenuPlayer>> players_;
};

}  // namespace cw::test
