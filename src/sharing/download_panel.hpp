#pragma once
// The downloaded-levels list of the main menu: one entry per level file of the downloaded
// folder, each played in the play scene or deleted after a confirmation.
#include <string>
#include <vector>

#include "game/level_library.hpp"
#include "platform/component.hpp"
#include "platform/routine.hpp"

namespace cw {

class GameObject;
class TextLabel;

struct DownloadLevelSlot {
  std::string level;
};

class DownloadPanel : public Component, public LevelLibrary {
 public:
  std::vector<DownloadLevelSlot> levelSlots;
  std::string slotTemplate;
  GameObject* ruler = nullptr;
  GameObject* meinMenuScreen = nullptr;
  GameObject* loadScreen = nullptr;
  GameObject* deleteWindow = nullptr;
  GameObject* messageText = nullptr;

  SelectionWindowAnimation::Type libraryType() const override { return SelectionWindowAnimation::Type::Download; }
  void Open() override;

 protected:
  void OnEnable() override;

 private:
  bool opened_ = false;
};

class DownloadSlot : public Component {
 public:
  int id = 0;
  DownloadPanel* dP = nullptr;
  GameObject* loadScreeen = nullptr;
  TextLabel* levelName = nullptr;
  GameObject* deleteWindow = nullptr;
  std::string nameFile;

  void Load();
  void DeleteFile();

 private:
  Routine LoadAsync();
};

}  // namespace cw
