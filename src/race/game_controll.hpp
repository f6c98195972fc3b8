#pragma once
// The race's match controller: the players' state objects, the start countdown that the master
// client runs, and the race's events (deaths, restarts, countdown, finishes, and the master's
// restart and next level). Every client of the race runs one.
#include <map>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/finish_seams.hpp"
#include "platform/component.hpp"
#include "platform/net/realtime_listener.hpp"

namespace cw {

class FinishScreen;
class PlayerSync;
class RealtimeService;
class StartGamePanel;

class GameControll : public Component, public RealtimeListener, public RaceFinish, public MatchFlow {
 public:
  std::vector<PlayerSync*> players;
  // First place first: by the server's stamp of each finish, then by actor number, so every
  // client lists close finishes alike.
  std::vector<PlayerSync*> playersFinished;
  PlayerSync* minePlayer = nullptr;
  StartGamePanel* startGamePanel = nullptr;
  FinishScreen* finishScreen = nullptr;
  bool wait = true;
  bool startGame = false;
  bool start = true;
  int timeStart = 4;
  float _currentTime = 0.0f;

  // The engine's race controller, or null outside a race.
  static GameControll* Instance(const Engine& engine);
  // The message the master sends for the remaining time t, or none (at exactly 1, 2 or 3, at
  // 4 or more, and at 0 or less).
  static std::optional<int> CountdownMessage(float t);

  void AddPlayers(PlayerSync* _newPlayer);
  // A player left the room: its state object goes, and the master looks again whether everyone
  // left is in.
  void PlayerLeft(int actorNumber);
  // A state object going away (its owner left, or the scene ends).
  void Forget(PlayerSync* player);

  void SendPlayerDeath(int actorNumber);
  void SendPlayerRestart(int actorNumber);
  void SendTimerMassege(int message);
  void SendPlayerFinish(int actorNumber);
  void SendRestartGame() override;
  void SendNewLevel() override;

  void ListenPlayerDeath(int actorNumber);
  void ListenPlayerRestart(int actorNumber);
  void ListenTimerMassege(int message);
  void ListenPlayerFinish(int actorNumber, double serverTime);
  void ListenRestartGame();
  void ListenNewLevel();

  void CheckWillingness();
  void Timer();

  PlayerSync* FindPlayer(int actorNumber) const;
  bool finished(int actorNumber) const;

  // RaceFinish
  std::vector<RacePlace> placing() const override;
  bool AnnounceLocalFinish() override;
  // MatchFlow
  void LeaveMatch() override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  RealtimeService* service() const;
  bool isMaster() const;
  void send(std::uint8_t code, const NetValue& value, bool toAll = false);
  // Steps 1-4 of a restart or a level change.
  void resetRace();
  // Waiting for the players to spawn: the countdown starts once every player of the room is in.
  void compareStart();
  void sortFinished();
  // This client became the master client: it goes on from the state it already holds.
  void takeOver();

  void OnEvent(const NetEvent& event) override;
  void OnMasterClientSwitched(const NetPlayer& newMaster) override;

  std::map<int, double> finishStamps_;
  // The countdown message last sent (master) and last heard (every client).
  int lastSent_ = 10;
  int lastHeard_ = 10;
};

}  // namespace cw
