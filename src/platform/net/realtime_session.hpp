#pragma once
// One client's view of its connection and room, as the server has told it so far, and the
// listeners it tells. Every backend keeps one: it changes only when a server message is
// applied in the delivery phase, so the game never sees a room change before it hears of it.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/realtime_listener.hpp"
#include "platform/net/realtime_messages.hpp"

namespace cw {

class Engine;

class RealtimeSession {
 public:
  // The engine loads the scenes the room's master client asks for.
  explicit RealtimeSession(Engine& engine) : engine_(engine) {}
  RealtimeSession(const RealtimeSession&) = delete;
  RealtimeSession& operator=(const RealtimeSession&) = delete;

  ConnectionState state() const { return state_; }
  const ConnectSettings& settings() const { return settings_; }
  const std::optional<std::string>& lobby() const { return lobby_; }
  const std::optional<NetRoom>& room() const { return room_; }
  int localActor() const { return room_ ? localActor_ : 0; }
  // The number of the last reliable event heard in the room (0: none yet), which a rejoin
  // names so that the server sends again what came after it.
  std::uint32_t lastEventHeard() const { return lastEvent_; }

  // The client's own side of a connect: from now on it is connecting.
  void BeginConnect(ConnectSettings settings);
  void SetNickname(std::string nickname) { settings_.nickname = std::move(nickname); }
  // Objects this client creates or removes itself are in (or out of) its view at once; only
  // the other clients hear of them.
  void AddOwnObject(const NetObject& object);
  void RemoveOwnObject(int viewId);

  // Applies the message and tells the listeners. False when it started a scene load: the
  // caller keeps the remaining messages for the next frame, so that what follows (the room's
  // objects) arrives in the new scene.
  bool Apply(const ServerMessage& message);

  void AddListener(RealtimeListener* listener);
  void RemoveListener(RealtimeListener* listener);

 private:
  struct Applier;
  // Calls f on every listener registered now and still registered when its turn comes.
  template <class F>
  void notify(F&& f);
  void leaveRoom();
  void resume(const NetRoom& now);

  Engine& engine_;
  ConnectionState state_ = ConnectionState::Disconnected;
  ConnectSettings settings_;
  std::optional<std::string> lobby_;
  std::optional<NetRoom> room_;
  int localActor_ = 0;
  std::uint32_t lastEvent_ = 0;
  std::vector<RealtimeListener*> listeners_;
};

}  // namespace cw
