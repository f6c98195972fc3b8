/*
 * Registers one spawner with the engine, under its own type and as the WorldMatch, so world code
 * can reach the match through that interface. SpawnPlayres makes the networked character and hands
 * it to World. Deaths and restarts then come in through the WorldMatch calls and go on to
 * GameControll with the local actor number. Service callbacks reset the GameManager's level
 * settings after a room is left and pass a departed player's number to the controller.
 */
#include "race/mp_spawner.hpp"

#include "game/game_manager.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/net/network_objects.hpp"
#include "platform/net/realtime_service.hpp"
#include "race/game_controll.hpp"
#include "race/player_sync.hpp"
#include "world/world.hpp"
#include "world/world_character.hpp"

namespace cw {

MP_Spawner* MP_Spawner::Instance(const Engine& engine) { return engine.singletons().Get<MP_Spawner>(); }

void MP_Spawner::Awake() {
  // A second spawner destroys its whole game object and returns before it can replace the
  // registered one.
  if (Instance(engine()) && Instance(engine()) != this) {
    engine().Destroy(gameObject());
    return;
  }
  engine().singletons().Set(this);
  engine().singletons().Set<WorldMatch>(this);
}

void MP_Spawner::OnDestroy() {
  engine().singletons().Clear(this);
  engine().singletons().Clear<WorldMatch>(this);
}

void MP_Spawner::OnEnable() {
  if (RealtimeService* s = service()) s->AddListener(this);
}

void MP_Spawner::OnDisable() {
  if (RealtimeService* s = service()) s->RemoveListener(this);
}

RealtimeService* MP_Spawner::service() const { return engine().service<RealtimeService>(); }

void MP_Spawner::SpawnPlayres() {
  auto* objects = engine().service<NetworkObjects>();
  GameObject* character = objects ? objects->Instantiate(playerTemplate) : nullptr;
  if (!character) return;
  const PlayerSync* sync = character->GetComponent<PlayerSync>();
  const auto* view = character->GetComponent<NetworkView>();
  // Only a character this client owns may become World's player; otherwise World keeps what it
  // had.
  if (!sync || !view || !view->isMine()) return;
  World* world = World::Instance(engine());
  if (!world) return;
  world->player = character;
  if (const auto* c = character->GetComponent<WorldCharacter>()) {
    world->finishScreen = c->finishWindow();
    world->gamePlay = c->levelTitle();
  }
}

void MP_Spawner::LeaveRoom() {
  if (RealtimeService* s = service()) s->LeaveRoom();
}

void MP_Spawner::LeftLobby() {
  if (RealtimeService* s = service()) s->LeaveLobby();
  if (GameManager* gm = GameManager::Instance(engine())) gm->online = false;
}

void MP_Spawner::LocalPlayerDied() {
  const RealtimeService* s = service();
  GameControll* control = GameControll::Instance(engine());
  // A death outside a room, or without a controller, is dropped without a message.
  if (s && control && s->inRoom()) control->SendPlayerDeath(s->localActor());
}

void MP_Spawner::LocalPlayerRestarted() {
  const RealtimeService* s = service();
  GameControll* control = GameControll::Instance(engine());
  if (s && control && s->inRoom()) control->SendPlayerRestart(s->localActor());
}

void MP_Spawner::OnLeftRoom() {
  GameManager* gm = GameManager::Instance(engine());
  if (!gm) return;
  // Without this, the next level opened would still see the names and mode flags of the room just
  // left.
  gm->loadName.clear();
  gm->roomName.clear();
  gm->creativeMode = false;
  gm->loadCreative = false;
  gm->loadDownloadCreative = false;
  gm->notAirDie = false;
  gm->Terrain = false;
  gm->ID = 0;
}

void MP_Spawner::OnPlayerLeft(const NetPlayer& player) {
  if (GameControll* control = GameControll::Instance(engine())) control->PlayerLeft(player.actorNumber);
  Log::Write("Player " + player.nickname + " left room");
  const RealtimeService* s = service();
  const std::size_t count = s && s->room() ? s->room()->players.size() : 0;
  Log::Write("Players in the room: " + std::to_string(count));
}

}  // namespace cw
