// What one player of a race of eight receives and sends a second at the service's 20 Hz state
// rate: eight headless games on the local hub race level 1, the others running about. The
// bytes are the room protocol's as the room server writes them (room_wire.hpp): each sample
// (its part of a states message) and each event message a player hears, without the packet,
// states and ENet headers around them. The room server's whole-datagram figures come from its
// bot tool (cubeworth-rooms-bots).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/run_objects.hpp"
#include "app/scenes.hpp"
#include "characters/first_person_controller.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "platform/headless_runner.hpp"
#include "platform/log.hpp"
#include "platform/net/local_room_service.hpp"
#include "platform/net/network_objects.hpp"
#include "platform/net/room_wire.hpp"
#include "race/race_events.hpp"
#include "world/world.hpp"

#include "../tests/support/temp_dir.hpp"

namespace cw {
namespace {

constexpr int kPlayers = 8;

class Meter : public RealtimeListener {
 public:
  double bytes = 0.0;
  void OnStateReceived(const NetObject& object, const std::vector<NetValue>& values, double) override {
    scratch_.clear();
    wire::EncodeState(object.viewId, values, scratch_);
    bytes += static_cast<double>(scratch_.size());
  }
  void OnEvent(const NetEvent& e) override {
    wire::PacketWriter writer;
    writer.Add(ServerMessage(msg::EventReceived{e, true, 1}));
    bytes += static_cast<double>(writer.size() - wire::HEADER_SIZE);
  }

 private:
  std::vector<std::uint8_t> scratch_;
};

struct Racer {
  explicit Racer(LocalRoomHub& hub) : runner(EngineConfig{dir.path(), DefaultAssetDirectory()}),
                                      client(InstallLocalRoomService(runner.engine(), hub)) {
    RegisterTemplates(runner.engine());
    RegisterScenes(runner.engine());
    BuildRunObjects(runner.engine());
    client.service.AddListener(&meter);
  }
  ~Racer() { client.service.RemoveListener(&meter); }
  test::TempDir dir;
  HeadlessRunner runner;
  LocalRoomClient client;
  Meter meter;
};

void RaceBandwidthPerPlayer(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  double down = 0.0;
  double up = 0.0;
  for (auto _ : state) {
    LocalRoomHub hub;
    std::vector<std::unique_ptr<Racer>> racers;
    for (int i = 0; i < kPlayers; ++i) racers.push_back(std::make_unique<Racer>(hub));
    auto frames = [&](int n) {
      for (int f = 0; f < n; ++f) {
        for (auto& r : racers) r->runner.RunFrames(1);
      }
    };
    for (int i = 0; i < kPlayers; ++i) {
      racers[i]->client.service.Connect({"P" + std::to_string(i), "1"});
      GameManager* gm = GameManager::Instance(racers[i]->runner.engine());
      gm->online = true;
      gm->loadName = "level_1";
    }
    frames(1);
    racers[0]->client.service.CreateRoom("race", {});
    frames(1);
    for (int i = 1; i < kPlayers; ++i) racers[i]->client.service.JoinRoom("race", "");
    frames(1);
    racers[0]->client.service.LoadScene(SceneNames::Play);
    frames(400);
    // Everyone runs and turns about for ten seconds of the race.
    for (int i = 0; i < kPlayers; ++i) {
      racers[i]->runner.SetScript(ScriptedInput([i](int frame) {
        InputFrame in;
        in.Hold(Key::W);
        if ((frame / 45 + i) % 3 == 0) in.Hold(Key::A);
        if ((frame / 30 + i) % 4 == 0) in.Hold(Key::LeftShift);
        return in;
      }));
    }
    for (auto& r : racers) r->meter.bytes = 0.0;
    constexpr int kSeconds = 10;
    frames(60 * kSeconds);
    double total = 0.0;
    for (auto& r : racers) total += r->meter.bytes;
    down = total / kPlayers / kSeconds;
    // Every sample a player sends reaches the seven others.
    up = total / (kPlayers - 1) / kPlayers / kSeconds;
  }
  state.counters["down_B_per_s"] = down;
  state.counters["up_B_per_s"] = up;
}
BENCHMARK(RaceBandwidthPerPlayer)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cw
