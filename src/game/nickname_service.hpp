#pragma once
// What the nickname window tells the multiplayer service: the lobby implements it, and the
// window finds it in the scene.
#include <string>

namespace cw {

class NicknameService {
 public:
  virtual ~NicknameService() = default;
  // Connect to the service under this nickname.
  virtual void Connect(const std::string& nick) = 0;
  // Rename the player on the service.
  virtual void ChangeNickname(const std::string& nick) = 0;
};

}  // namespace cw
