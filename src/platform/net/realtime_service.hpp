#pragma once
// The realtime room service: an engine service, engine.service<RealtimeService>().
//
//   service.AddListener(this);                 // while enabled; RemoveListener when disabled
//   service.Connect({nickname, "1"});          // -> OnConnected, or OnDisconnected(Refused, why)
//   service.JoinLobby("customLobby");          // -> OnJoinedLobby, OnRoomListUpdate(whole list)
//   service.CreateRoom(nickname, options);     // -> OnJoinedRoom, or OnCreateRoomFailed
//   service.RaiseEvent(101, true, {EventTarget::Others});
//
// Requests go out at once; everything the server answers or tells comes in the engine's
// delivery phase, in order, through RealtimeListener. The queries below show what this client
// has heard so far: a request changes them only once its answer has been delivered.
// Requests that make no sense where the client stands (an event outside a room) are dropped
// with a log line; those about rooms answer with a failure callback.
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/net/realtime_listener.hpp"
#include "platform/net/realtime_session.hpp"

namespace cw {

class Engine;

class RealtimeService {
 public:
  explicit RealtimeService(Engine& engine) : session_(engine) {}
  virtual ~RealtimeService() = default;
  RealtimeService(const RealtimeService&) = delete;
  RealtimeService& operator=(const RealtimeService&) = delete;

  // Ignored while connecting or connected, so a per-frame "connect if not ready" check never
  // starts a second attempt.
  virtual void Connect(ConnectSettings settings) = 0;
  virtual void Disconnect() = 0;
  // Applies to rooms joined from now on; players keep the name they joined a room with.
  virtual void SetNickname(std::string nickname) = 0;

  // Joining another lobby leaves the current one. Not while in a room.
  virtual void JoinLobby(std::string lobby) = 0;
  virtual void LeaveLobby() = 0;

  // In the current lobby (the default lobby "" when in none). The name must be unique among
  // open rooms; an empty name lets the server choose one. The creator becomes the master client.
  virtual void CreateRoom(std::string name, RoomOptions options) = 0;
  // The open room of that exact name, listed or not, in any lobby. A room created with a
  // password needs the same text; a wrong one is refused as if no room had the name.
  virtual void JoinRoom(std::string name, std::string password) = 0;
  void JoinRoom(std::string name) { JoinRoom(std::move(name), std::string()); }
  // The oldest room of the current lobby that is open, listed, not full and holds every
  // expected property.
  virtual void JoinRandomRoom(PropertyTable expected = {}) = 0;
  // Back in the lobby the client was in before the room, if any (with its whole room list).
  virtual void LeaveRoom() = 0;

  // Merged into the local player's table; every client of the room, this one included, hears
  // OnPlayerPropertiesChanged.
  virtual void SetLocalPlayerProperties(PropertyTable changed) = 0;
  // Master client only, as are the three requests after it.
  virtual void SetRoomProperties(PropertyTable changed) = 0;
  virtual void SetRoomOpen(bool open) = 0;
  virtual void SetRoomListed(bool listed) = 0;
  // Closes the player's connection (DisconnectCause::Kicked) unless its settings forbid it.
  virtual void KickPlayer(int actorNumber) = 0;
  // This client and every client of the room that follows the master's scene load it, and so
  // does every later joiner. The room's objects belonged to the old scene and are dropped.
  virtual void LoadScene(std::string scene) = 0;

  virtual void RaiseEvent(std::uint8_t code, NetValue value, EventOptions options = {}) = 0;

  // Networked objects; most game code uses NetworkObjects, which builds the scene objects.
  // Returns the new object (in this client's view at once), or nothing outside a room; a room
  // object needs the master client.
  virtual std::optional<NetObject> CreateObject(std::string templateName, glm::vec3 position,
                                                glm::quat rotation, bool roomObject) = 0;
  // By its owner, or by the master client for a room object.
  virtual void DestroyObject(int viewId) = 0;
  // One state sample of an object this client controls, to the other clients; unreliable.
  virtual void SendState(int viewId, std::vector<NetValue> values) = 0;
  // Whether the samples can be held for a moment of the server's clock (SendStatesAt): then
  // their owners take them on the last frame before their mark and the service sends them at
  // the mark itself, so that a room's samples reach the server together.
  virtual bool pacesStates() const { return false; }
  // The samples sent from now until the next call wait for this time of the server's clock;
  // a time already past sends them at once.
  virtual void SendStatesAt(double /*serverTime*/) {}

  // Seconds on the server's clock, as this client estimates it.
  virtual double serverTime() const = 0;

  ConnectionState state() const { return session_.state(); }
  bool isConnectedAndReady() const { return session_.state() == ConnectionState::Connected; }
  const std::string& nickname() const { return session_.settings().nickname; }
  const std::optional<std::string>& lobby() const { return session_.lobby(); }
  bool inRoom() const { return session_.room().has_value(); }
  // nullptr outside a room.
  const NetRoom* room() const { return session_.room() ? &*session_.room() : nullptr; }
  // 0 outside a room.
  int localActor() const { return session_.localActor(); }
  bool isMasterClient() const { return room() && room()->masterActor == localActor(); }
  // nullptr when the room has no such player (or there is no room).
  const NetPlayer* FindPlayer(int actorNumber) const;
  const NetPlayer* localPlayer() const { return FindPlayer(localActor()); }
  const NetObject* FindObject(int viewId) const;

  // Registering twice counts once. Safe to call from inside a callback.
  void AddListener(RealtimeListener* listener) { session_.AddListener(listener); }
  void RemoveListener(RealtimeListener* listener) { session_.RemoveListener(listener); }

 protected:
  RealtimeSession& session() { return session_; }
  const RealtimeSession& session() const { return session_; }

 private:
  RealtimeSession session_;
};

}  // namespace cw
