#pragma once
// Sharing a created level with everyone: map sharing implements it and puts it in the engine's
// singletons; the level action window's upload button calls it.
#include <functional>
#include <string>

namespace cw {

class LevelUploader {
 public:
  using Done = std::function<void(bool uploaded, const std::string& message)>;

  virtual ~LevelUploader() = default;
  // Why the level cannot be shared now ("" when it can): the player reads it on the window.
  virtual std::string WhyNot(const std::string& levelName) = 0;
  // Sends the created level's file, then its record; done runs on the main loop at the end
  // with "Uploaded" or the reason it failed.
  virtual void Upload(const std::string& levelName, const std::string& author, Done done) = 0;
};

}  // namespace cw
