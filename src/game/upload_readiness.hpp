#pragma once
// Says on the level action window why the chosen level cannot be shared yet, as soon as the
// window shows it, so the player knows before pressing upload.
#include <string>

#include "platform/component.hpp"

namespace cw {

class TextLabel;

class UploadReadiness : public Component {
 public:
  TextLabel* message = nullptr;

 protected:
  void Start() override;
  void Update() override;

 private:
  std::string shownFor_;
  std::string defaultText_;
  bool checked_ = false;
};

}  // namespace cw
