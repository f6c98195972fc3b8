#pragma once
// The created-level library of the main menu: one entry per level file of the created-levels
// folder, sorted by name without regard to case, rebuilt from the folder on every Open; a
// message stands in for the list while the folder holds none.
#include <string>
#include <vector>

#include "game/level_library.hpp"
#include "platform/component.hpp"

namespace cw {

struct CreateLevelSlots {
  std::string level;
};

class LoadCreateLevel : public Component, public LevelLibrary {
 public:
  std::vector<CreateLevelSlots> levelSlots;
  std::string slotTemplate;  // template name of an entry, carrying a CreateLevelSlot
  GameObject* ruler = nullptr;
  SelectionWindowAnimation* selWi = nullptr;
  SelectionWindowAnimation* deletWindow = nullptr;
  GameObject* messageText = nullptr;

  SelectionWindowAnimation::Type libraryType() const override { return SelectionWindowAnimation::Type::Creat; }
  void Open() override;

 protected:
  void Start() override { Open(); }
};

}  // namespace cw
