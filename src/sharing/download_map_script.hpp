#pragma once
// One map slot of the public browser: what it shows and its download button.
#include <cstdint>
#include <memory>

#include <glm/vec4.hpp>
#include <string>

#include "platform/component.hpp"

namespace cw {

class PublicMapsPanel;
class TextLabel;
class UiImage;

class DownloadMapScript : public Component {
 public:
  std::int32_t id = 0;
  std::string urlDownload;
  std::string nameFile;
  std::int32_t likes = 0;
  std::string autorText;
  TextLabel* nameText = nullptr;
  TextLabel* autor = nullptr;
  PublicMapsPanel* panel = nullptr;
  bool likeSet = false;
  std::string url;
  // Says how the last download went ("Downloaded", or why not); not every slot has one.
  TextLabel* statusText = nullptr;
  // The map's top-down picture, when the server has one.
  UiImage* thumbnail = nullptr;
  // Its colour while no picture has come.
  glm::vec4 thumbnailPlaceholder{0.5f, 0.5f, 0.5f, 1.0f};

  ~DownloadMapScript() override;

  void DownloadScript();
  // False once the slot is gone, for replies that come after it.
  std::shared_ptr<bool> aliveFlag() const { return alive_; }

 protected:
  void Update() override;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int downloads_ = 0;
};

}  // namespace cw
