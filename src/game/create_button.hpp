#pragma once
// The new-level dialog's create button: checks the typed name and opens the editor on a level of
// that name (an existing one opens as it is). A name the level name rule or the save system
// would refuse shows the error window instead, so the editor never opens a level it cannot save.
#include <string>

#include "platform/component.hpp"
#include "platform/routine.hpp"

namespace cw {

class TextLabel;

class CreateButton : public Component {
 public:
  TextLabel* createLevelName = nullptr;      // read when tmpPro is set
  TextLabel* createLevelNameText = nullptr;  // read otherwise
  GameObject* meinScreen = nullptr;
  GameObject* loadScreen = nullptr;
  bool tmpPro = true;
  std::string errorContent;

  void Create();
  // The name rule and the save system's together.
  static bool IsNameUsable(const std::string& name);

 private:
  Routine LoadAsync();
};

}  // namespace cw
