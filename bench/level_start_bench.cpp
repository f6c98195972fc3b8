// A level start headless, frame by frame: the frame that builds the level and the nine after it,
// each timed on its own. The counters frame_1 .. frame_10 are milliseconds per frame (the mean
// over the iterations), worst_frame the slowest frame of any iteration but the first, and
// cold_frame_1 the first iteration's first frame, which also pays the process's first use of
// the assets and the heap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "app/scenes.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "platform/headless_runner.hpp"
#include "platform/log.hpp"

#include "../tests/support/temp_dir.hpp"

namespace cw {
namespace {

constexpr int kFrames = 10;

void LevelStartFrames(benchmark::State& state, const char* level) {
  Log::SetConsoleEnabled(false);
  test::TempDir dir;
  std::array<double, kFrames> total{};
  double worst = 0.0;
  double cold = -1.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto runner = std::make_unique<HeadlessRunner>(EngineConfig{dir.path(), DefaultAssetDirectory()});
    RegisterTemplates(runner->engine());
    RegisterScenes(runner->engine());
    runner->LoadScene(SceneNames::Play);
    GameManager::Instance(runner->engine())->loadName = level;
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      const auto begin = std::chrono::steady_clock::now();
      runner->RunFrames(1);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
      total[static_cast<std::size_t>(f)] += ms;
      if (cold < 0.0) {
        cold = ms;
      } else {
        worst = std::max(worst, ms);
      }
    }
    state.PauseTiming();
    runner.reset();
    state.ResumeTiming();
  }
  for (int f = 0; f < kFrames; ++f) {
    state.counters["frame_" + std::to_string(f + 1)] =
        benchmark::Counter(total[static_cast<std::size_t>(f)], benchmark::Counter::kAvgIterations);
  }
  state.counters["worst_frame"] = worst;
  state.counters["cold_frame_1"] = cold;
}
// The start a player sees: the engine already ran (the menu loaded the fonts and the theme),
// and the play scene is loaded in it again.
void LevelStartInRunningGame(benchmark::State& state, const char* level) {
  Log::SetConsoleEnabled(false);
  test::TempDir dir;
  auto runner = std::make_unique<HeadlessRunner>(EngineConfig{dir.path(), DefaultAssetDirectory()});
  RegisterTemplates(runner->engine());
  RegisterScenes(runner->engine());
  // A first level played already, as after the menu: the theme's fonts and the assets are in.
  runner->LoadScene(SceneNames::Play);
  GameManager::Instance(runner->engine())->loadName = level;
  runner->RunFrames(kFrames);
  std::array<double, kFrames> total{};
  double worst = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    runner->LoadScene(SceneNames::Play);
    GameManager::Instance(runner->engine())->loadName = level;
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      const auto begin = std::chrono::steady_clock::now();
      runner->RunFrames(1);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
      total[static_cast<std::size_t>(f)] += ms;
      worst = std::max(worst, ms);
    }
  }
  for (int f = 0; f < kFrames; ++f) {
    state.counters["frame_" + std::to_string(f + 1)] =
        benchmark::Counter(total[static_cast<std::size_t>(f)], benchmark::Counter::kAvgIterations);
  }
  state.counters["worst_frame"] = worst;
}
BENCHMARK_CAPTURE(LevelStartInRunningGame, level_1, "level_1")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(LevelStartInRunningGame, level_10, "level_10")->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_CAPTURE(LevelStartFrames, level_1, "level_1")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(LevelStartFrames, level_10, "level_10")->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace cw
