#pragma once
// The nickname window: the player's one name, the author of uploaded maps and the name on the
// multiplayer service. On the first start it opens with a proposal.
#include <string>

#include "platform/component.hpp"

namespace cw {

class Animator;
class Button;
class InputField;
class NicknameService;
class TextLabel;

// The nickname rule, which level names follow too: not empty, none of "^", "&" and "*", no
// Cyrillic letter.
bool IsValidNickname(const std::string& nick);

class LoginSystem : public Component {
 public:
  InputField* inputFieldLogin = nullptr;
  TextLabel* loginText = nullptr;
  Button* button = nullptr;
  std::string errorContent = "A nickname needs at least one letter and none of ^ & * or Cyrillic letters.";
  NicknameService* lobbyManager = nullptr;
  Animator* animator = nullptr;
  std::string openAnim;
  std::string closeAnim;
  std::string playerData;

  void SaveLogin();
  void OpenLogin();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace cw
