// The interface's per-frame cost with the on-screen control set up: building the draw list
// (layout, labels, clipping) and handling two fingers on the stick and the look pad. Both run
// every frame of a play scene, so they should stay in the tens of microseconds.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine.hpp"
#include "platform/ui/onscreen_controls.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

struct ControlsScene {
  ControlsScene()
      : dataDir(std::filesystem::temp_directory_path() / "cubeworth-ui-bench"),
        engine(cw::EngineConfig{dataDir, CUBEWORTH_ASSET_DIR}) {
    cw::BuildOnScreenControls(engine);
    cw::UiSystem::Of(engine).font();
    // A scene's worth of other objects that the searches walk past.
    for (int i = 0; i < 200; ++i) engine.CreateObject("Chunk");
  }
  std::filesystem::path dataDir;
  cw::Engine engine;
};

void BM_OnScreenDrawList(benchmark::State& state) {
  ControlsScene scene;
  cw::UiSystem& ui = cw::UiSystem::Of(scene.engine);
  for (auto _ : state) benchmark::DoNotOptimize(ui.BuildDrawList({1920.0f, 1080.0f}).quads.size());
}
BENCHMARK(BM_OnScreenDrawList);

void BM_OnScreenInputTwoFingers(benchmark::State& state) {
  ControlsScene scene;
  cw::UiSystem& ui = cw::UiSystem::Of(scene.engine);
  float wobble = 0.0f;
  for (auto _ : state) {
    wobble = wobble > 20.0f ? 0.0f : wobble + 1.0f;
    cw::InputFrame frame = cw::InputFrame{}.Touch(0, {200.0f + wobble, 190.0f}).Touch(1, {900.0f, 400.0f + wobble});
    ui.ProcessInput(frame);
    benchmark::DoNotOptimize(frame.axes.size());
  }
}
BENCHMARK(BM_OnScreenInputTwoFingers);

}  // namespace
