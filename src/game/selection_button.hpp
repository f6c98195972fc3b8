#pragma once
// The level action window's buttons: edit and play open the chosen created level
// (GameManager::loadName) in the editor scene or the play scene, behind the loading picture;
// upload shares it.
#include <memory>

#include "platform/component.hpp"
#include "platform/routine.hpp"

namespace cw {

class SmallLoading;
class TextLabel;

class SelectionButton : public Component {
 public:
  // Length of the level file last read for upload.
  float size = 0.0f;
  // True on the edit button, false on the play button.
  bool mode = false;
  GameObject* loadingScreen = nullptr;
  SmallLoading* loading = nullptr;
  // Where the upload button tells how the upload went.
  TextLabel* resultText = nullptr;

  void Select();
  // Shares the level named by the game manager's loadName: its file, then its record.
  void UploadData();

 ~SelectionButton() override;

 protected:
  void Start() override;

 private:
  Routine LoadSync(const char* scene);
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace cw
