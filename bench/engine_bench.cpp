// Engine overhead per frame: a level scene holds about 100 chunk objects, a few dozen scenery
// objects and a handful of behaviours. Target: one frame of 1000 updating objects, with a
// waiting routine each, well below 1 ms, so the frame budget (16.7 ms) goes to the game.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine.hpp"

namespace {

class Spinner : public cw::Component {
 public:
  cw::Routine Blink() {
    for (;;) co_await cw::WaitForSeconds{0.5f};
  }

 protected:
  void Start() override { StartCoroutine(Blink()); }
  void Update() override { transform().Rotate({0, 1, 0}, 90.0f * engine().time().deltaTime()); }
};

cw::EngineConfig benchConfig() {
  const auto dir = std::filesystem::temp_directory_path() / "cubeworth-bench";
  return {dir, dir};
}

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
  cw::Engine engine(benchConfig());
  for (int i = 0; i < state.range(0); ++i) {
    cw::GameObject* parent = engine.CreateObject("chunk");
    engine.CreateObject("child", parent)->AddComponent<Spinner>();
  }
  engine.Step(1.0f / 60.0f);
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FindByNameAmongObjects(benchmark::State& state) {
  cw::Engine engine(benchConfig());
  for (int i = 0; i < state.range(0); ++i) engine.CreateObject("Chunk " + std::to_string(i));
  engine.CreateObject("Player");
  for (auto _ : state) benchmark::DoNotOptimize(engine.Find("Player"));
}
BENCHMARK(BM_FindByNameAmongObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
