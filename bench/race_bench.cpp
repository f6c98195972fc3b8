// The race's state stream: the owner writing one sample of its character (eleven values) and a
// remote copy reading one back (targets: below 1 us each).
#include <benchmark/benchmark.h>

#include "game/race_character.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/net/network_view.hpp"
#include "race/player_sync.hpp"

#include "../tests/support/stub_race_character.hpp"
#include "../tests/support/temp_dir.hpp"

namespace cw {
namespace {

// A character whose state the stream writes out.
struct BenchCharacter : test::StubRaceCharacter {
  BenchCharacter() {
    state = RaceCharacterState{glm::vec3(3.0f, -1.0f, 4.0f), false, false, true, false, true, true};
    granted = true;
  }
};

struct StreamBench {
  StreamBench() {
    GameObject* o = engine.CreateObject("Player");
    o->transform().SetPosition(glm::vec3(25.5f, 52.0f, 25.5f));
    sync = o->AddComponent<PlayerSync>();
    sync->replicaView = o->AddComponent<NetworkView>();
    sync->personController = &character;
    sync->checkPointSpawn = glm::vec3(40.0f, 44.0f, 12.0f);
  }
  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), dir.path() / "assets"}};
  BenchCharacter character;
  PlayerSync* sync = nullptr;
};

void WriteRaceState(benchmark::State& state) {
  StreamBench bench;
  for (auto _ : state) {
    StateStream stream = StateStream::ForWriting();
    bench.sync->OnSerializeState(stream);
    benchmark::DoNotOptimize(stream.count());
  }
}
BENCHMARK(WriteRaceState);

void ReadRaceState(benchmark::State& state) {
  StreamBench bench;
  StateStream out = StateStream::ForWriting();
  bench.sync->OnSerializeState(out);
  const std::vector<NetValue> sample = out.TakeValues();
  for (auto _ : state) {
    StateStream stream = StateStream::ForReading(sample, 1.0);
    bench.sync->OnSerializeState(stream);
    benchmark::DoNotOptimize(bench.sync->lastPosition);
  }
}
BENCHMARK(ReadRaceState);

}  // namespace
}  // namespace cw
