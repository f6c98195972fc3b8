#pragma once
// The one app-wide object: what the menus chose for the next scene, the built-in level list,
// skin, coins, nickname, room name and settings. Other code reads and writes its fields directly.
#include <memory>
#include <string>
#include <vector>

#include "game/game_world_host.hpp"
#include "game/settings.hpp"
#include "platform/component.hpp"

namespace cw {

class Engine;

class GameManager : public Component {
 public:
  std::string loadName;
  bool creativeMode = false;
  bool loadCreative = false;
  bool loadDownloadCreative = false;
  bool Terrain = false;
  bool notAirDie = false;
  bool online = false;
  bool stillfield = false;
  int ID = 0;
  std::vector<std::string> levelsNames;
  int setSkinIndex = 0;
  int cash = 0;
  std::string loginPlayer;
  std::string roomName;
  Settings settings;
  // What the main menu's error window says when the menu next opens (a level the play or editor
  // scene could not load); emptied once shown.
  std::string menuError;

  // The engine's one game manager, or null before one woke (or after it went).
  static GameManager* Instance(const Engine& engine);

  void SaveCash();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Serves the world of every scene while this manager lives.
  std::unique_ptr<GameWorldHost> worldHost_;
};

}  // namespace cw
