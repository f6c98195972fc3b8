#pragma once
// The one app-wide object: what the menus chose for the next scene, the built-in level list,
// skin, coins, nickname, room name and settings. Other code reads and writes its fields directly.
#include <string>
#include <vector>

#include "game/settings.hpp"
#include "platform/component.hpp"

namespace cw {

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

  static GameManager* Instance() { return _instance; }

  void SaveCash();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static GameManager* _instance;
};

}  // namespace cw
