#pragma once
// A main-menu window that opens and closes by the window animations: hidden, it lets input
// through; opening catches input at once and plays the opening state; closing plays the closing
// state and, once that has played, runs onClosed (the shop puts the menu figure back).
#include <functional>

#include "platform/component.hpp"
#include "platform/routine.hpp"

namespace cw {

class MenuWindow : public Component {
 public:
  std::function<void()> onClosed;

  void Open();
  void Close();
  bool isOpen() const { return open_; }

 private:
  Routine afterClosing(float seconds, bool unscaled);
  bool open_ = false;
};

}  // namespace cw
