#pragma once
// One room on the local hub: its players with their actor numbers, its master client and its
// objects. The hub routes the messages; this class keeps the room's rules.
#include <map>
#include <string>
#include <vector>

#include "platform/net/realtime_types.hpp"

namespace cw {

class LocalRoom {
 public:
  LocalRoom(std::string name, std::string lobby, const RoomOptions& options);

  const NetRoom& state() const { return state_; }
  // Kept here, not in the state that players are sent.
  const std::string& password() const { return password_; }
  NetRoom& state() { return state_; }
  bool full() const;
  bool empty() const { return state_.players.empty(); }
  RoomListEntry listEntry(bool removed = false) const;

  // The new player's actor number; the first player becomes the master client.
  int AddPlayer(int clientId, std::string nickname);

  struct Departure {
    NetPlayer player;
    // The player who took over as master client, 0 when the master role did not move.
    int newMaster = 0;
    // The departed player's objects, now gone; room objects stay.
    std::vector<int> removedObjects;
  };
  Departure RemovePlayer(int actor);

  // 0 when the room has no such player.
  int clientOf(int actor) const;
  // The clients of the room in actor order.
  std::vector<int> clients() const { return clients_; }
  // The same without a copy, for a server that relays every sample to them.
  const std::vector<int>& clientList() const { return clients_; }
  // The actor's next free view id; 0 when its range is used up.
  int AllocateViewId(int actor);
  // Takes an id the actor chose itself: true when it lies in its own range and is above every id
  // it used before.
  bool ClaimViewId(int actor, int viewId);
  // Whether the actor may move, write or remove this object: its owner, or the master client
  // for a room object.
  bool controls(int actor, const NetObject& object) const;

 private:
  NetRoom state_;
  std::map<int, int> clientOfActor_;
  std::vector<int> clients_;
  std::string password_;
  int nextActor_ = 1;
  // Per actor, the last view id it used.
  std::map<int, int> lastViewId_;
};

}  // namespace cw
