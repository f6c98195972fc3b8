#pragma once
// Two or three players, each with its own engine, meeting on one LocalRoomHub; each player's
// listener writes down what its service told it, in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/net/local_room_service.hpp"
#include "platform/net/network_objects.hpp"
#include "support/temp_dir.hpp"

namespace cw::test {

using Notes = std::vector<std::string>;

std::string refusalName(RoomRefusal r);
std::string causeName(DisconnectCause c);

class NoteTaker : public RealtimeListener {
 public:
  explicit NoteTaker(RealtimeService& service) : service_(service) {}
  Notes notes;

  void OnConnected() override { note("connected"); }
  void OnDisconnected(DisconnectCause cause, const std::string& reason) override {
    note("disconnected " + causeName(cause) + (reason.empty() ? "" : ": " + reason));
  }
  void OnJoinedLobby(const std::string& lobby) override { note("joined lobby " + lobby); }
  void OnLeftLobby() override { note("left lobby"); }
  void OnRoomListUpdate(const std::vector<RoomListEntry>& entries) override;
  void OnJoinedRoom() override { note("joined room " + service_.room()->name); }
  void OnLeftRoom() override { note("left room"); }
  void OnCreateRoomFailed(RoomRefusal r, const std::string&) override {
    note("create failed " + refusalName(r));
  }
  void OnJoinRoomFailed(RoomRefusal r, const std::string&) override { note("join failed " + refusalName(r)); }
  void OnJoinRandomFailed(RoomRefusal r, const std::string&) override {
    note("random failed " + refusalName(r));
  }
  void OnPlayerEntered(const NetPlayer& p) override { note("entered " + p.nickname); }
  // Also whether this client already sees itself as master when it hears of the leave.
  void OnPlayerLeft(const NetPlayer& p) override {
    note("left " + p.nickname + (service_.isMasterClient() ? " (I am master)" : ""));
  }
  void OnMasterClientSwitched(const NetPlayer& p) override { note("master " + p.nickname); }
  void OnPlayerPropertiesChanged(const NetPlayer& p, const PropertyTable& changed) override {
    for (const auto& [key, value] : changed) note("property " + p.nickname + " " + key);
  }
  void OnEvent(const NetEvent& e) override {
    note("event " + std::to_string(e.code) + " from " + service_.FindPlayer(e.senderActor)->nickname);
    events.push_back(e);
  }
  void OnObjectCreated(const NetObject& o) override { note("object " + o.templateName); }
  void OnObjectDestroyed(const NetObject& o) override { note("object gone " + o.templateName); }
  void OnSceneLoadRequested(const std::string& scene) override { note("scene " + scene); }

  std::vector<NetEvent> events;

 private:
  void note(std::string line) { notes.push_back(std::move(line)); }
  RealtimeService& service_;
};

// One player: an engine with a hub client installed and a note taker listening.
struct Player {
  Player(LocalRoomHub& hub, std::string nick)
      : nickname(std::move(nick)), client(InstallLocalRoomService(engine, hub)) {
    net().AddListener(&notes);
  }
  ~Player() { net().RemoveListener(&notes); }

  RealtimeService& net() { return client.service; }
  // The notes so far, cleared.
  Notes take() { return std::exchange(notes.notes, {}); }

  std::string nickname;
  TempDir dir;
  Engine engine{EngineConfig{dir.path(), dir.path() / "assets"}};
  LocalRoomClient client;
  NoteTaker notes{client.service};
};

class RoomTest : public ::testing::Test {
 protected:
  Player& add(std::string nickname) {
    players_.push_back(std::make_unique<Player>(hub, std::move(nickname)));
    return *players_.back();
  }
  // One frame on every player's engine.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      if (clockRuns) clock += static_cast<double>(1.0f / 60.0f);
      for (auto& p : players_) p->engine.Step(1.0f / 60.0f);
    }
  }
  Player& connected(std::string nickname, ConnectSettings settings = {});
  // Creates (the first caller) or joins the room, then lets the news arrive everywhere.
  void createRoom(Player& p, std::string name, RoomOptions options = {});
  void joinRoom(Player& p, std::string name);
  void clearNotes() {
    for (auto& p : players_) p->take();
  }
  void remove(Player& p) {
    std::erase_if(players_, [&](const auto& owned) { return owned.get() == &p; });
  }

  double clock = 100.0;
  // The server's clock moves on with the frames (as the players' frame clocks do), not only when
  // a test moves it.
  bool clockRuns = false;
  LocalRoomHub hub{LocalRoomHub::Settings{"1", [this] { return clock; }}};

 private:
  std::vector<std::unique_ptr<Player>> players_;
};

}  // namespace cw::test
