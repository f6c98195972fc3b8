#pragma once
// Names the lobby gives the service: a private room is found by its name and password, so the
// pair must never meet another split of the same letters ("ab" + "c" against "a" + "bc").
#include <string>

#include "platform/net/realtime_types.hpp"

namespace cw {

// "*" + the name's length in bytes + "*" + name + password. Nicknames, which name the public
// rooms, never hold "*", so no public room shares a private room's name either.
std::string PrivateRoomName(const std::string& roomName, const std::string& roomPass);

// The lowest doll-mode spawn number ("Num") that no other player of the room holds.
int LowestFreeNum(const NetRoom& room, int localActor);

}  // namespace cw
