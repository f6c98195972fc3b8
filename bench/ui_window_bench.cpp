// Menu windows from their layout files: building one (reading the file, the theme's pictures and
// fonts already loaded, making the objects) happens when a menu opens and should stay well under
// a frame; drawing one open (nine-part panels and buttons, an outlined title of nine copies per
// glyph) happens every frame a menu is up.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_window_loader.hpp"

namespace {

constexpr const char* kExample = "ui/windows/example_window";

std::filesystem::path dataDir() { return std::filesystem::temp_directory_path() / "cubeworth-ui-window-bench"; }

void BM_BuildExampleWindow(benchmark::State& state) {
  cw::Engine engine(cw::EngineConfig{dataDir(), CUBEWORTH_ASSET_DIR});
  engine.DestroyImmediate(cw::BuildUiWindow(engine, kExample).root);  // fonts and pictures load once
  for (auto _ : state) {
    cw::UiWindow window = cw::BuildUiWindow(engine, kExample);
    benchmark::DoNotOptimize(window.root);
    engine.DestroyImmediate(window.root);
  }
}
BENCHMARK(BM_BuildExampleWindow)->Unit(benchmark::kMicrosecond);

void BM_ExampleWindowDrawList(benchmark::State& state) {
  cw::Engine engine(cw::EngineConfig{dataDir(), CUBEWORTH_ASSET_DIR});
  cw::BuildUiWindow(engine, kExample);
  cw::UiSystem& ui = cw::UiSystem::Of(engine);
  std::size_t quads = 0;
  for (auto _ : state) {
    quads = ui.BuildDrawList({1920.0f, 1080.0f}).quads.size();
    benchmark::DoNotOptimize(quads);
  }
  state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_ExampleWindowDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
