#pragma once
// The level action window's edit and play buttons: they open the chosen created level
// (GameManager::loadName) in the editor scene or the play scene, behind the loading picture.
#include "platform/component.hpp"
#include "platform/routine.hpp"

namespace cw {

class SmallLoading;

class SelectionButton : public Component {
 public:
  // Length of the level file last read for upload.
  float size = 0.0f;
  // True on the edit button, false on the play button.
  bool mode = false;
  GameObject* loadingScreen = nullptr;
  SmallLoading* loading = nullptr;

  void Select();

 protected:
  void Start() override;

 private:
  Routine LoadSync(const char* scene);
};

}  // namespace cw
