#pragma once
// What the lobby asks of a room's waiting window: the race room's lives with the lobby, the
// doll room's with the doll mode, and the lobby finds either on its window object.
namespace cw {

class RoomWaitingWindow {
 public:
  virtual ~RoomWaitingWindow() = default;
  // Rebuild the rows from the room's players.
  virtual void UpdatePlayerList() = 0;
  // Fill the room title and the level; the play button shows on the master client only.
  virtual void SetLevelAndRoom(bool isMaster) = 0;
};

// The doll room's window also counts down the wait before a match; the lobby starts that wait
// (currentTime = timeWait) when it creates a doll room.
class StillfieldWaitingWindow : public RoomWaitingWindow {
 public:
  float timeWait = 0.0f;
  float currentTime = 0.0f;
};

}  // namespace cw
