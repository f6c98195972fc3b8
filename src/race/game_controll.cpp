/*
 * Keeps one race in step across the players of a room, from countdown through finish to restart or
 * next level. Timer, finish, restart-game and new-level sends raise an event and also apply it
 * here through the matching Listen method; events from others reach the Listen methods through
 * OnEvent, which first checks the sender. Only the master counts down, in Update: wait holds the
 * countdown back, startGame ends it, and start selects what releases it, enough arrived characters
 * or everyone being ready. Each client remembers the last number heard, so a new master can go on
 * counting.
 */
#include "race/game_controll.hpp"

#include <algorithm>
#include <utility>

#include "game/finish_screen.hpp"
#include "game/game_manager.hpp"
#include "game/race_character.hpp"
#include "game/start_game_panel.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/net/network_view.hpp"
#include "platform/net/realtime_service.hpp"
#include "race/mp_spawner.hpp"
#include "race/player_sync.hpp"
#include "race/race_events.hpp"
#include "world/world.hpp"

namespace cw {

GameControll* GameControll::Instance(const Engine& engine) { return engine.singletons().Get<GameControll>(); }

// Turns the seconds left into the number to show: 3.98 gives 4 and 2.5 gives 3. Exact whole
// values, anything below zero and anything from 4 up give nothing, so Timer sends nothing in that
// frame.
std::optional<int> GameControll::CountdownMessage(float t) {
  if (t > 3.0f && t < 4.0f) return 4;
  if (t > 2.0f && t < 3.0f) return 3;
  if (t > 1.0f && t < 2.0f) return 2;
  if (t > 0.0f && t < 1.0f) return 1;
  return std::nullopt;
}

void GameControll::Awake() {
  if (Instance(engine()) && Instance(engine()) != this) {
    engine().Destroy(gameObject());
    return;
  }
  engine().singletons().Set(this);
  engine().singletons().Set<RaceFinish>(this);
  engine().singletons().Set<MatchFlow>(this);
}

void GameControll::OnDestroy() {
  engine().singletons().Clear(this);
  engine().singletons().Clear<RaceFinish>(this);
  engine().singletons().Clear<MatchFlow>(this);
}

void GameControll::OnEnable() {
  if (RealtimeService* s = service()) s->AddListener(this);
}

void GameControll::OnDisable() {
  if (RealtimeService* s = service()) s->RemoveListener(this);
}

RealtimeService* GameControll::service() const { return engine().service<RealtimeService>(); }

bool GameControll::isMaster() const {
  const RealtimeService* s = service();
  return s && s->isMasterClient();
}

void GameControll::AddPlayers(PlayerSync* _newPlayer) {
  if (!_newPlayer || std::find(players.begin(), players.end(), _newPlayer) != players.end()) return;
  players.push_back(_newPlayer);
  if (_newPlayer->isMine()) {
    startGamePanel = _newPlayer->startGamePanel;
    GameObject* window = _newPlayer->finishWindow();
    finishScreen = window ? window->GetComponent<FinishScreen>() : nullptr;
    minePlayer = _newPlayer;
    // The master may have begun counting in the frame this character arrived.
    if (startGamePanel && lastHeard_ >= 1 && lastHeard_ <= 4) startGamePanel->SetTimer(lastHeard_);
  }
  compareStart();
}

// Releases the countdown while start is set, once the room's players have their characters. Runs
// on arrival, departure and change of master, since each can meet the condition: with 4 in the
// room and 3 characters it waits, and if the fourth leaves, 3 of 3 is enough.
void GameControll::compareStart() {
  if (!isMaster() || !start || !wait || startGame) return;
  const RealtimeService* s = service();
  // A player who left before its character arrived is no longer counted by the room.
  if (static_cast<int>(players.size()) >= static_cast<int>(s->room()->players.size())) {
    wait = false;
    _currentTime = static_cast<float>(timeStart);
    lastSent_ = CountdownMessages::NONE;
  }
}

// A finisher who leaves keeps its place in playersFinished until Forget removes it. The count is
// checked again even if no character is found, since the room may have shrunk.
void GameControll::PlayerLeft(int actorNumber) {
  if (PlayerSync* gone = FindPlayer(actorNumber)) std::erase(players, gone);
  compareStart();
}

// The lists and minePlayer hold plain pointers, so this has to run before the PlayerSync is
// destroyed.
void GameControll::Forget(PlayerSync* player) {
  std::erase(players, player);
  std::erase(playersFinished, player);
  if (minePlayer == player) minePlayer = nullptr;
}

void GameControll::Update() {
  if (!isMaster()) return;
  if (!wait && !startGame) Timer();
  if (!start && wait && !startGame) CheckWillingness();
}

void GameControll::Timer() {
  // Tested before subtracting, so GO goes out one frame after the time runs out: 0.01 less a 0.016
  // frame gives -0.006 and no message, and the next call sends GO.
  if (_currentTime <= 0.0f) {
    SendTimerMassege(CountdownMessages::GO);
    startGame = true;
    return;
  }
  _currentTime -= engine().time().deltaTime();
  const std::optional<int> message = CountdownMessage(_currentTime);
  // The panel ignores repeats: only a change is worth an event.
  if (message && *message != lastSent_) SendTimerMassege(*message);
}

// Releases the countdown when start is false, as after resetRace. A player without a
// personController counts as not ready and holds the others back.
void GameControll::CheckWillingness() {
  const auto ready = std::count_if(players.begin(), players.end(), [](const PlayerSync* p) {
    return p->personController && p->personController->ready();
  });
  if (ready == static_cast<long>(players.size())) {
    _currentTime = static_cast<float>(timeStart);
    wait = false;
    lastSent_ = CountdownMessages::NONE;
  } else {
    wait = true;
  }
}

void GameControll::send(std::uint8_t code, const NetValue& value, bool toAll) {
  RealtimeService* s = service();
  if (!s || !s->inRoom()) return;
  s->RaiseEvent(code, value, {toAll ? EventTarget::All : EventTarget::Others, true});
}

void GameControll::SendPlayerDeath(int actorNumber) { send(RaceEvents::PLAYER_DEATH, std::int32_t{actorNumber}); }

void GameControll::SendPlayerRestart(int actorNumber) {
  send(RaceEvents::PLAYER_RESTART, std::int32_t{actorNumber});
}

void GameControll::SendTimerMassege(int message) {
  lastSent_ = message;
  send(RaceEvents::TIMER_MESSAGE, std::int32_t{message});
  ListenTimerMassege(message);
}

void GameControll::SendPlayerFinish(int actorNumber) {
  // Sent to every client, this one too: the server's stamp on the echo places the finish here
  // exactly as it is placed on the others' screens.
  send(RaceEvents::PLAYER_FINISH, std::int32_t{actorNumber}, true);
  const RealtimeService* s = service();
  // Places this player at once by a local guess of the time; the echo then arrives through OnEvent
  // and corrects the stamp.
  ListenPlayerFinish(actorNumber, s ? s->serverTime() : 0.0);
}

void GameControll::SendRestartGame() {
  send(RaceEvents::RESTART_GAME, true);
  ListenRestartGame();
}

void GameControll::SendNewLevel() {
  const GameManager* gm = GameManager::Instance(engine());
  if (!gm || gm->ID + 1 >= static_cast<int>(gm->levelsNames.size())) {
    Log::Write("Race: no level after the last one");
    return;
  }
  send(RaceEvents::NEW_LEVEL, true);
  ListenNewLevel();
}

PlayerSync* GameControll::FindPlayer(int actorNumber) const {
  for (PlayerSync* p : players) {
    if (p->actorNumber() == actorNumber) return p;
  }
  return nullptr;
}

bool GameControll::finished(int actorNumber) const {
  return std::any_of(playersFinished.begin(), playersFinished.end(),
                     [&](const PlayerSync* p) { return p->actorNumber() == actorNumber; });
}

void GameControll::ListenPlayerDeath(int actorNumber) {
  if (PlayerSync* p = FindPlayer(actorNumber)) p->PlayerDeath();
}

void GameControll::ListenPlayerRestart(int actorNumber) {
  if (PlayerSync* p = FindPlayer(actorNumber)) p->PlayerRestart();
}

void GameControll::ListenTimerMassege(int message) {
  lastHeard_ = message;
  if (message != CountdownMessages::GO) {
    if (startGamePanel) startGamePanel->SetTimer(message);
    return;
  }
  if (startGamePanel) startGamePanel->CloseWindow();
  // Set on each client that hears GO, not just the master, so that one who takes over during the
  // race does not count down again.
  startGame = true;
  lastHeard_ = CountdownMessages::NONE;
  World* world = World::Instance(engine());
  if (auto* c = world && world->player ? world->player->GetComponent<RaceCharacter>() : nullptr) {
    c->SetResolution(true);
  }
}

void GameControll::ListenPlayerFinish(int actorNumber, double serverTime) {
  if (finished(actorNumber)) {
    // The server's stamp replaces the time this client guessed for its own finish.
    finishStamps_[actorNumber] = serverTime;
    sortFinished();
    return;
  }
  PlayerSync* p = FindPlayer(actorNumber);
  if (!p) return;
  playersFinished.push_back(p);
  finishStamps_[actorNumber] = serverTime;
  sortFinished();
}

// Earliest stamp first; equal stamps go by actor number, so clients with the same stamps agree on
// the order. If this client guessed 12.40 and another finished at 12.38, it is second; an echo of
// 12.35 moves it to first.
void GameControll::sortFinished() {
  std::stable_sort(playersFinished.begin(), playersFinished.end(), [&](const PlayerSync* a, const PlayerSync* b) {
    const double ta = finishStamps_[a->actorNumber()];
    const double tb = finishStamps_[b->actorNumber()];
    if (ta != tb) return ta < tb;
    return a->actorNumber() < b->actorNumber();
  });
}

// Returns this client to waiting: start false hands the next countdown to CheckWillingness, and
// wait true holds Timer until then. Each client announces only its own restart, because OnEvent
// drops one that names another player.
void GameControll::resetRace() {
  start = false;
  wait = true;
  startGame = false;
  lastHeard_ = CountdownMessages::NONE;
  if (startGamePanel) startGamePanel->OpenWindow();
  if (finishScreen) finishScreen->ClearPlaceList();
  playersFinished.clear();
  finishStamps_.clear();
  if (minePlayer) SendPlayerRestart(minePlayer->actorNumber());
}

void GameControll::ListenRestartGame() {
  resetRace();
  GameManager* gm = GameManager::Instance(engine());
  if (gm) gm->creativeMode = false;
  if (World* world = World::Instance(engine())) world->WorldStart(false);
}

void GameControll::ListenNewLevel() {
  GameManager* gm = GameManager::Instance(engine());
  // A command past the last built-in level (an older or hostile client) has nowhere to go.
  if (!gm || gm->ID + 1 < 0 || gm->ID + 1 >= static_cast<int>(gm->levelsNames.size())) {
    Log::Write("Race: no level after the last one");
    return;
  }
  resetRace();
  // Must read ID + 1 before the increment: from ID 1 this loads entry 2 and ID becomes 2; the
  // other way round a level would be skipped.
  gm->loadName = gm->levelsNames[static_cast<std::size_t>(gm->ID + 1)];
  gm->ID += 1;
  gm->creativeMode = false;
  if (World* world = World::Instance(engine())) world->WorldStart(false);
}

std::vector<RacePlace> GameControll::placing() const {
  std::vector<RacePlace> rows;
  rows.reserve(playersFinished.size());
  for (const PlayerSync* p : playersFinished) rows.push_back({p->nickname(), p->skinIndex()});
  return rows;
}

bool GameControll::AnnounceLocalFinish() {
  const bool master = isMaster();
  // The test keeps a repeated call from sending a second finish. Announcing comes before opening
  // the window, so placing() already includes this player.
  if (minePlayer && !finished(minePlayer->actorNumber())) SendPlayerFinish(minePlayer->actorNumber());
  if (finishScreen) finishScreen->OpenFinishWindow(master);
  return master;
}

void GameControll::LeaveMatch() {
  if (MP_Spawner* spawner = MP_Spawner::Instance(engine())) {
    spawner->LeaveRoom();
    spawner->LeftLobby();
  }
}

// Death, restart and finish must name their sender, while countdown, restart-game and new-level
// events must come from the current master; those that fail are logged and dropped. A value that
// is no int32 leaves number empty, which fails the first test.
void GameControll::OnEvent(const NetEvent& event) {
  const RealtimeService* s = service();
  const std::optional<std::int32_t> number = ValueAs<std::int32_t>(event.value);
  const bool fromMaster = s && s->room() && event.senderActor == s->room()->masterActor;
  switch (event.code) {
    case RaceEvents::PLAYER_DEATH:
    case RaceEvents::PLAYER_RESTART:
    case RaceEvents::PLAYER_FINISH:
      // A player speaks for itself only.
      if (!number || *number != event.senderActor) {
        Log::Write("Race: event " + std::to_string(event.code) + " naming another player ignored");
        return;
      }
      if (event.code == RaceEvents::PLAYER_DEATH) ListenPlayerDeath(*number);
      if (event.code == RaceEvents::PLAYER_RESTART) ListenPlayerRestart(*number);
      if (event.code == RaceEvents::PLAYER_FINISH) ListenPlayerFinish(*number, event.serverTime);
      return;
    case RaceEvents::TIMER_MESSAGE:
    case RaceEvents::RESTART_GAME:
    case RaceEvents::NEW_LEVEL:
      if (!fromMaster) {
        Log::Write("Race: event " + std::to_string(event.code) + " from a player who is not the master ignored");
        return;
      }
      if (event.code == RaceEvents::TIMER_MESSAGE) {
        if (number && *number >= 0 && *number <= 4) ListenTimerMassege(*number);
      }
      if (event.code == RaceEvents::RESTART_GAME) ListenRestartGame();
      if (event.code == RaceEvents::NEW_LEVEL) ListenNewLevel();
      return;
    default:
      return;
  }
}

void GameControll::OnMasterClientSwitched(const NetPlayer& newMaster) {
  const RealtimeService* s = service();
  if (s && newMaster.actorNumber == s->localActor()) takeOver();
}

// A client that was not the master can still have wait set, which would keep Timer from running.
// Having heard 3 with 2.4 seconds left, it counts again from 3.0; lastSent_ becomes 3 too, so the
// next message is 2 and not another 3. With no countdown to resume, compareStart or Update's
// readiness check releases one.
void GameControll::takeOver() {
  Log::Write("Race: this player is the master now");
  if (!startGame && lastHeard_ >= 1 && lastHeard_ <= 4) {
    // The countdown goes on from the top of the second last heard.
    wait = false;
    _currentTime = static_cast<float>(lastHeard_);
    lastSent_ = lastHeard_;
  } else {
    compareStart();
  }
  // The restart and next-level buttons are the master's.
  if (finishScreen && finishScreen->gameObject()->activeSelf()) finishScreen->OpenFinishWindow(true);
}

}  // namespace cw
