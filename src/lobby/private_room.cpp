/*
 * Builds the service names of private rooms and picks free doll-mode spawn numbers.
 */
#include "lobby/private_room.hpp"

#include <set>

#include "lobby/room_props.hpp"

namespace cw {

std::string PrivateRoomName(const std::string& roomName, const std::string& roomPass) {
  return "*" + std::to_string(roomName.size()) + "*" + roomName + roomPass;
}

int LowestFreeNum(const NetRoom& room, int localActor) {
  std::set<int> held;
  for (const auto& [actor, player] : room.players) {
    if (actor == localActor) continue;
    if (auto num = PropertyAs<std::int32_t>(player.properties, PlayerProps::Num)) held.insert(*num);
  }
  // Gaps are filled first: with 0 and 2 held the result is 1, with none held it is 0.
  int num = 0;
  while (held.contains(num)) ++num;
  return num;
}

}  // namespace cw
