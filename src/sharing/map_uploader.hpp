#pragma once
// The map server's side of sharing a created level: only a level its author has finished since
// it was last saved goes, and the player is told how it went. It serves as the engine's level
// uploader while it lives (the main menu holds one).
#include "game/level_uploader.hpp"
#include "platform/component.hpp"

namespace cw {

class MapUploader : public Component, public LevelUploader {
 public:
  std::string WhyNot(const std::string& levelName) override;
  void Upload(const std::string& levelName, const std::string& author, Done done) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace cw
