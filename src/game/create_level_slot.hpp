#pragma once
// One entry of the created-level library: tapping it chooses the level and opens the level
// action window; its delete button opens the delete confirmation for its file.
#include <string>

#include "platform/component.hpp"

namespace cw {

class LoadCreateLevel;
class SelectionWindowAnimation;
class TextLabel;

class CreateLevelSlot : public Component {
 public:
  LoadCreateLevel* screen = nullptr;
  int ID = 0;
  SelectionWindowAnimation* selectionWindow = nullptr;
  SelectionWindowAnimation* deleteWindow = nullptr;
  TextLabel* nameText = nullptr;
  std::string nameFile;

  void ClicReaction();
  void DeleteFile();
};

}  // namespace cw
