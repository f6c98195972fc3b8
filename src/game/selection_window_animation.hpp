#pragma once
// An animated menu window (the level action window and the delete confirmations): it opens and
// closes by its animator's states, its buttons follow its canvas group's interactable flag,
// which those animations set, and its delete action removes a level file and refreshes the
// library the file was listed in.
#include <string>
#include <vector>

#include "game/menu_windows.hpp"
#include "platform/component.hpp"

namespace cw {

class Animator;
class Button;

class SelectionWindowAnimation : public Component {
 public:
  enum class Type { Creat = 0, Download = 1 };

  Type type = Type::Creat;
  Animator* animator = nullptr;
  std::string openAnimationName = WindowStates::Open;
  std::string closeAnimationName = WindowStates::Close;
  std::vector<Button*> buttons;
  // Set by the library entry that opens the window.
  std::string file;
  // What the error window says when the file cannot be removed.
  std::string deleteFailedMessage;

  void Open();
  void Close();
  // Removes `file` (a missing file is no matter), reopens the library of `type` so its list is
  // rebuilt, and closes the window. A file that stays shows deleteFailedMessage in the error
  // window and leaves the list as it is.
  void Delete();

 protected:
  void Update() override;
};

// The window of the layout file under parent, with its animator and every button of it; the
// close button (and a delete window's cancel button) closes it, a delete window's delete button
// deletes. nullptr, with the loader's log lines, when the file builds nothing.
SelectionWindowAnimation* BuildSelectionWindow(Engine& engine, const char* layout, SelectionWindowAnimation::Type type,
                                               GameObject* parent = nullptr);

// Plays a state at once, so the flags it sets hold before the next frame's update.
void PlayWindowState(Animator* animator, const std::string& state);

}  // namespace cw
