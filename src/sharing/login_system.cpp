/*
 * Keeps the player's nickname in step between the preference store, the label, the game manager
 * and the nickname service. Start reads the stored name and either spreads it or, when there is
 * none, opens the window with a random proposal. SaveLogin is the only step that stores a name,
 * and it does so only after IsValidNickname accepts the typed text.
 */
#include "sharing/login_system.hpp"

#include "game/error_data.hpp"
#include "game/game_manager.hpp"
#include "game/menu_windows.hpp"
#include "game/nickname_service.hpp"
#include "game/pref_keys.hpp"
#include "game/selection_window_animation.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/font.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text_label.hpp"

namespace cw {

// Map list replies end names and authors with "^", so a name holding one would be read back as two
// items.
bool IsValidNickname(const std::string& nick) {
  if (nick.empty()) return false;
  // The text is decoded first because a Cyrillic letter is two bytes in UTF-8; the range test
  // needs whole code points, U+0400 to U+04FF.
  for (char32_t c : DecodeUtf8(nick)) {
    if (c == U'^' || c == U'&' || c == U'*') return false;
    if (c >= 0x400 && c <= 0x4FF) return false;
  }
  return true;
}

void LoginSystem::Awake() {
  if (openAnim.empty()) openAnim = WindowStates::Open;
  if (closeAnim.empty()) closeAnim = WindowStates::Close;
}

void LoginSystem::Start() {
  if (!animator) animator = gameObject()->GetComponent<Animator>();
  if (!lobbyManager) {
    // NicknameService is looked for by a cast on each component, and the first match is taken.
    // With no match the pointer stays null and the connection calls are skipped.
    for (Component* c : engine().FindObjectsOfType<Component>()) {
      if (auto* service = dynamic_cast<NicknameService*>(c)) {
        lobbyManager = service;
        break;
      }
    }
  }
  playerData = engine().prefs().GetString(PrefKeys::Name, "");
  if (playerData.empty()) {
    const std::string proposal = "PRO_" + std::to_string(engine().random().Range(100, 1000000));
    if (inputFieldLogin) inputFieldLogin->SetText(proposal);
    // The proposal is used to connect but not stored, and playerData stays empty, so the next
    // start proposes again unless the player saves.
    if (lobbyManager) lobbyManager->Connect(proposal);
    PlayWindowState(animator, openAnim);
    return;
  }
  if (loginText) loginText->text = playerData;
  if (GameManager* gm = GameManager::Instance(engine())) gm->loginPlayer = playerData;
  if (lobbyManager) lobbyManager->Connect(playerData);
}

void LoginSystem::Update() {
  if (!button) return;
  if (const auto* group = gameObject()->GetComponent<CanvasGroup>()) button->interactable = group->interactable;
}

void LoginSystem::SaveLogin() {
  const std::string typed = inputFieldLogin ? inputFieldLogin->text() : "";
  // A refused name changes nothing: the old one stays in use and the window stays open for another
  // try.
  if (!IsValidNickname(typed)) {
    ShowError(engine(), errorContent);
    return;
  }
  playerData = typed;
  if (loginText) loginText->text = playerData;
  engine().prefs().SetString(PrefKeys::Name, playerData);
  engine().prefs().Save();
  if (GameManager* gm = GameManager::Instance(engine())) gm->loginPlayer = playerData;
  if (lobbyManager) lobbyManager->ChangeNickname(playerData);
  PlayWindowState(animator, closeAnim);
}

void LoginSystem::OpenLogin() {
  if (inputFieldLogin) inputFieldLogin->SetText(playerData);
  PlayWindowState(animator, openAnim);
}

}  // namespace cw
