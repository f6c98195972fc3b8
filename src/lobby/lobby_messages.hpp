#pragma once
// What the lobby's windows tell the player in the error window.
#include <string>

namespace cw::LobbyMessages {
inline constexpr const char* RandomJoinFailed = "Failed to connect to the room. Please try again later.";
inline constexpr const char* Disconnected = "There was a disconnection from the server.";
inline constexpr const char* JoinByNameFailed =
    "The connection to the room failed. Check the spelling of the username and password.";
inline constexpr const char* CreateMissing = "You did not fill in the ";
inline constexpr const char* CreateMissingEnd = " of the room to create.";
inline constexpr const char* JoinMissing = "You did not fill in the login room ";
inline constexpr const char* JoinMissingEnd = ".";
}  // namespace cw::LobbyMessages

namespace cw {

inline std::string RoomNameTakenMessage(const std::string& name) {
  return "A room named \"" + name + "\" already exists. Choose another name.";
}

// "NAME", "PASSWORD" or "NAME and PASSWORD": what a private-room form is missing; "" when none.
inline std::string MissingRoomFields(const std::string& name, const std::string& password) {
  if (name.empty() && password.empty()) return "NAME and PASSWORD";
  if (name.empty()) return "NAME";
  if (password.empty()) return "PASSWORD";
  return "";
}

}  // namespace cw
