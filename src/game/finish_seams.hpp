#pragma once
// What the finish sequence hands to the parts that come around it: the coin rule of the shop
// and the race's side of a finish. Each puts itself in the engine's singleton slots; without
// them a finish pays nothing and is a single-player finish.

#include <string>
#include <vector>

namespace cw {

class FinishReward {
 public:
  virtual ~FinishReward() = default;
  // Coins for the first completion of the built-in level with this index.
  virtual int RewardFor(int levelId) = 0;
};

// The multiplayer match's side of the finish window's buttons.
class MatchFlow {
 public:
  virtual ~MatchFlow() = default;
  virtual void SendNewLevel() = 0;
  virtual void SendRestartGame() = 0;
  // Leaves the room and the lobby before the window loads the main menu.
  virtual void LeaveMatch() = 0;
};

// One row of the race's placing list.
struct RacePlace {
  std::string nickname;
  // The player's "Skin" property.
  int skin = 0;
  bool operator==(const RacePlace&) const = default;
};

class RaceFinish {
 public:
  virtual ~RaceFinish() = default;
  // The finished players, first place first, as the finish window lists them.
  virtual std::vector<RacePlace> placing() const = 0;
  // The local player finished in a race: announce it (once per player) and open the race form
  // of the finish window. True when this client is the room's master, which alone pays and
  // stores progress.
  virtual bool AnnounceLocalFinish() = 0;
};

}  // namespace cw
