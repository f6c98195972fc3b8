/*
 * Turns the service's enums and room lists into short text that a test can compare, and wraps
 * connecting, creating and joining into steps that each run one frame on all players' engines.
 * connected() then drops that player's own notes, while the other two helpers keep theirs for the
 * test to read.
 */
#include "room_fixture.hpp"

namespace cw::test {

std::string refusalName(RoomRefusal r) {
  switch (r) {
    case RoomRefusal::NotReady:
      return "NotReady";
    case RoomRefusal::AlreadyInRoom:
      return "AlreadyInRoom";
    case RoomRefusal::NameTaken:
      return "NameTaken";
    case RoomRefusal::NotFound:
      return "NotFound";
    case RoomRefusal::Closed:
      return "Closed";
    case RoomRefusal::Full:
      return "Full";
    case RoomRefusal::NoMatch:
      return "NoMatch";
  }
  return "?";
}

std::string causeName(DisconnectCause c) {
  switch (c) {
    case DisconnectCause::ClientRequest:
      return "ClientRequest";
    case DisconnectCause::Refused:
      return "Refused";
    case DisconnectCause::Kicked:
      return "Kicked";
    case DisconnectCause::ConnectionLost:
      return "ConnectionLost";
  }
  return "?";
}

// A room a with 2 of 4 players that is closed, then a removed room b, reads "list a(2/4 closed)
// b(removed)". No entries gives just "list".
void NoteTaker::OnRoomListUpdate(const std::vector<RoomListEntry>& entries) {
  std::string line = "list";
  for (const RoomListEntry& e : entries) {
    line += " " + e.name +
            (e.removed ? "(removed)"
                       : "(" + std::to_string(e.playerCount) + "/" + std::to_string(e.maxPlayers) +
                             (e.isOpen ? "" : " closed") + ")");
  }
  note(line);
}

Player& RoomTest::connected(std::string nickname, ConnectSettings settings) {
  Player& p = add(nickname);
  // Nickname and version in the caller's settings are overwritten; "1" is also what RoomTest gives
  // its hub.
  settings.nickname = nickname;
  settings.gameVersion = "1";
  p.net().Connect(settings);
  frames();
  p.take();
  return p;
}

void RoomTest::createRoom(Player& p, std::string name, RoomOptions options) {
  p.net().CreateRoom(std::move(name), std::move(options));
  frames();
}

void RoomTest::joinRoom(Player& p, std::string name) {
  p.net().JoinRoom(std::move(name));
  frames();
}

}  // namespace cw::test
