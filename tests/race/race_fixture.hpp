#pragma once
// Two or three players of one race, each a headless game of its own (engine, game manager,
// realtime client) meeting on one LocalRoomHub. The first player creates the room and loads
// the play scene through the service, as the lobby's play button does; everyone follows.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "app/run_objects.hpp"
#include "app/scenes.hpp"
#include "characters/first_person_controller.hpp"
#include "game/finish_screen.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "game/start_game_panel.hpp"
#include "platform/headless_runner.hpp"
#include "platform/net/enet_room_service.hpp"
#include "platform/net/local_room_service.hpp"
#include "platform/net/network_objects.hpp"
#include "platform/net/realtime_service.hpp"
#include "platform/ui/text_label.hpp"
#include "lossy_room_service.hpp"
#include "race/game_controll.hpp"
#include "race/player_sync.hpp"
#include "race/race_events.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"

namespace cw::test {

// Counts the countdown events a client hears.
class EventCounter : public RealtimeListener {
 public:
  void OnEvent(const NetEvent& e) override { codes.push_back(e.code); }
  int count(std::uint8_t code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
  std::vector<std::uint8_t> codes;
};

// A bad link between one client and the hub: both ways late by delay seconds, a share of the
// state samples lost.
struct Link {
  double delay = 0.0;
  double loss = 0.0;
};

struct RaceClient {
  // server: the address of a real room server to play on; empty plays on the hub.
  RaceClient(LocalRoomHub& hub, std::string nick, int skinIndex, Link link = {}, const std::string& server = "")
      : nickname(std::move(nick)), skin(skinIndex), runner(EngineConfig{dir.path(), DefaultAssetDirectory()}) {
    if (!server.empty()) {
      EnetRoomSettings settings;
      settings.address = server;
      net_ = &InstallEnetRoomService(engine(), settings).service;
    } else if (link.delay > 0.0 || link.loss > 0.0) {
      auto lossy = std::make_unique<LossyRoomService>(engine(), hub, link.delay, link.loss, 7u + hub.roomNames().size());
      hubId = lossy->clientId();
      net_ = engine().SetService<RealtimeService>(std::move(lossy));
      engine().SetService<NetworkObjects>(std::make_unique<NetworkObjects>(engine(), *net_));
    } else {
      LocalRoomClient client = InstallLocalRoomService(engine(), hub);
      hubId = client.service.clientId();
      net_ = &client.service;
    }
    RegisterTemplates(engine());
    RegisterScenes(engine());
    BuildRunObjects(engine());
    net().AddListener(&events);
    net().Connect({nickname, "1"});
  }
  ~RaceClient() { net().RemoveListener(&events); }

  Engine& engine() { return runner.engine(); }
  RealtimeService& net() { return *net_; }
  GameManager* gm() { return GameManager::Instance(engine()); }
  GameControll* control() { return GameControll::Instance(engine()); }
  World* world() { return World::Instance(engine()); }
  GameObject* character() { return world() ? world()->player : nullptr; }
  FirstPersonController* fpc() { return character() ? character()->GetComponent<FirstPersonController>() : nullptr; }
  PlayerSync* mine() { return control() ? control()->minePlayer : nullptr; }
  StartGamePanel* panel() { return control() ? control()->startGamePanel : nullptr; }
  std::string panelText() {
    StartGamePanel* p = panel();
    return p && p->timerText ? p->timerText->text : std::string();
  }
  bool panelShown() { return panel() && panel()->gameObject()->activeSelf(); }
  // This client's copy of another player's character.
  PlayerSync* copyOf(int actor) { return control() ? control()->FindPlayer(actor) : nullptr; }
  int actor() { return net().localActor(); }
  FinishScreen* finishScreen() { return control() ? control()->finishScreen : nullptr; }
  // The placing list as the finish window shows it: "# 1 Ann", ...
  std::vector<std::string> placingRows();

  std::string nickname;
  int skin = 0;
  TempDir dir;
  HeadlessRunner runner;
  RealtimeService* net_ = nullptr;
  // The hub's name for this client, for its test controls.
  int hubId = 0;
  EventCounter events;
};

using Texts = std::vector<std::string>;

// The placing list as the controller hands it to the finish window: the nicknames in order.
inline Texts placingOf(RaceClient& c) {
  Texts names;
  for (const RacePlace& p : c.control()->placing()) names.push_back(p.nickname);
  return names;
}

class RaceTest : public ::testing::Test {
 protected:
  RaceClient& add(std::string nickname, int skin = 0, Link link = {}) {
    clients_.push_back(std::make_unique<RaceClient>(hub, std::move(nickname), skin, link, serverAddress));
    return *clients_.back();
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      for (auto& c : clients_) {
        if (!paused.count(c.get())) c->runner.RunFrames(1);
      }
      notePanels();
      // Over a real socket the packets need a moment of real time.
      if (!serverAddress.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Runs frames until done() or the limit; true when done.
  template <class F>
  bool until(F done, int limit = 900) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames();
    }
    return done();
  }
  // Everyone connects, the first creates the room on the level, the others join, and the first
  // loads the play scene for the room.
  // late: a client whose game stays still for a second as the scene loads (a slow machine).
  // settle: frames between the steps, for links that are slow.
  void startRace(const std::string& level = "level_1", int levelIndex = 0, RaceClient* late = nullptr, int settle = 1);
  // The panel's texts on every client, in the order they appeared, repeats folded.
  void notePanels();
  std::map<RaceClient*, std::vector<std::string>> panels;
  // What the client's panel showed since it first appeared.
  std::vector<std::string> shown(RaceClient& c) {
    std::vector<std::string> seen = panels[&c];
    while (!seen.empty() && seen.front() == "closed") seen.erase(seen.begin());
    return seen;
  }
  // Every client runs until its character may move.
  bool raceRunning();
  void remove(RaceClient& c) {
    std::erase_if(clients_, [&](const auto& owned) { return owned.get() == &c; });
  }
  RaceClient& client(std::size_t i) { return *clients_[i]; }

  // Clients whose game stands still (a slow machine still loading the level).
  std::set<RaceClient*> paused;
  // A real room server's address, for the clients added from now on; empty: the hub.
  std::string serverAddress;
  double clock = 100.0;
  LocalRoomHub hub{LocalRoomHub::Settings{"1", [this] { return clock; }}};

 private:
  std::vector<std::unique_ptr<RaceClient>> clients_;
};

}  // namespace cw::test
