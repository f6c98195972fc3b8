#pragma once
// The finish window that the play character carries: its title, the coin display and the
// buttons shown in each form (single player, race, doll mode), and the race's placing list.
#include <string>
#include <vector>

#include "game/finish_seams.hpp"
#include "platform/component.hpp"
#include "platform/ui/ui_image.hpp"
#include "world/world_character.hpp"

namespace cw {

class TextLabel;
class World;

class FinishScreen : public Component, public LevelTitleDisplay {
 public:
  World* world = nullptr;
  TextLabel* text = nullptr;
  GameObject* player = nullptr;
  GameObject* nextLevelButton = nullptr;
  GameObject* restartButton = nullptr;
  GameObject* money = nullptr;
  GameObject* placeParent = nullptr;
  std::string finishSlotTemplate;
  std::string deathSlotTemplate;
  std::vector<GameObject*> slots;
  std::vector<Sprite> spritesSkins;

  // The race form: the master alone gets the next-level, restart and coin parts.
  void OpenFinishWindow(bool master);
  // The doll-mode form.
  void StillfieldOpenFinishWindow();
  void UpdateName();
  void ClearPlaceList();
  void NameUpdate() override { UpdateName(); }

  void Start() override;
  void Update() override;

 private:
  // Stops the character and gives the pointer back while the window is up.
  void holdPlayer();
  static std::string Title(const std::string& level);
  // Rebuilds the race's rows when the finished players changed.
  void ShowPlacing(const std::vector<RacePlace>& placing);

  std::vector<RacePlace> shownPlacing_;
};

}  // namespace cw
