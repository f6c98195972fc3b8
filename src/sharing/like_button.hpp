#pragma once
// The like button of a map slot: one like per map and device, remembered in the preference
// store; the server is asked only for maps not liked yet.
#include <string>

#include "platform/component.hpp"

namespace cw {

class DownloadMapScript;
class PublicMapsPanel;
class TextLabel;
class UiImage;

class LikeButton : public Component {
 public:
  static constexpr float UnlikedOpacity = 0.118f;

  TextLabel* numbLike = nullptr;
  UiImage* imageLike = nullptr;
  std::string url;
  PublicMapsPanel* panel = nullptr;
  DownloadMapScript* slot = nullptr;
  bool likeSet = false;

  void Click();
  void SetLike(const std::string& folder);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace cw
