// The main menu: building the whole scene (stage, figures, every window from its layout file)
// happens each time a player comes back from a level and should stay under 20 ms; one frame with
// every panel built (layouts, the figures' turning and animation, the draw list) under 0.5 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/scenes.hpp"
#include "game/scene_names.hpp"
#include "platform/engine.hpp"

namespace {

std::filesystem::path dataDir() { return std::filesystem::temp_directory_path() / "cubeworth-main-menu-bench"; }

void BM_BuildMainMenu(benchmark::State& state) {
  cw::Engine engine(cw::EngineConfig{dataDir(), CUBEWORTH_ASSET_DIR});
  cw::RegisterTemplates(engine);
  cw::RegisterScenes(engine);
  engine.scenes().LoadScene(cw::SceneNames::MainMenu);  // fonts and pictures load once
  for (auto _ : state) engine.scenes().LoadScene(cw::SceneNames::MainMenu);
}
BENCHMARK(BM_BuildMainMenu)->Unit(benchmark::kMillisecond);

void BM_MainMenuFrame(benchmark::State& state) {
  cw::Engine engine(cw::EngineConfig{dataDir(), CUBEWORTH_ASSET_DIR});
  cw::RegisterTemplates(engine);
  cw::RegisterScenes(engine);
  engine.scenes().LoadScene(cw::SceneNames::MainMenu);
  engine.Step(1.0f / 60.0f);  // the level buttons and the shop's lists are made at the first frame
  for (auto _ : state) engine.Step(1.0f / 60.0f);
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
