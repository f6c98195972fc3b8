// Ghost runs: recording one frame of the character at a fixed step and replaying one frame on the
// see-through figure (targets: below 2 us each), and saving the ghost of a three-minute run,
// 9000 frames, through the temporary file and the rename (target: below 5 ms).
#include <benchmark/benchmark.h>

#include <cmath>

#include "game/ghost_figure.hpp"
#include "game/ghost_playback.hpp"
#include "game/ghost_recorder.hpp"
#include "game/ghost_store.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

#include "../tests/support/temp_dir.hpp"

namespace cw {
namespace {

constexpr std::size_t kThreeMinutes = 3 * 60 * 50;
const char* const kStates[] = {"idle1", "Run", "Sprint", "Jump", "RunBack"};

// A run that weaves and switches animation now and then, like a player on a course.
GhostRun threeMinuteRun() {
  GhostRecorder recorder;
  recorder.Start("level_1", 20000);
  for (std::size_t i = 0; i < kThreeMinutes; ++i) {
    const float t = static_cast<float>(i) * 0.02f;
    recorder.Record({50.0f + 30.0f * std::sin(t * 0.1f), 40.0f + std::sin(t), 50.0f + 30.0f * std::cos(t * 0.1f)},
                    std::fmod(t * 20.0f, 360.0f) - 180.0f, kStates[i / 40 % 5]);
  }
  recorder.StampTime(18000);
  return recorder.run();
}

void RecordGhostFrame(benchmark::State& state) {
  GhostRecorder recorder;
  recorder.Start("level_1", 20000);
  glm::vec3 p{10.0f, 30.0f, 10.0f};
  std::size_t i = 0;
  for (auto _ : state) {
    // What the level run does each step: the yaw from the facing, then the frame.
    const glm::vec3 forward(std::sin(p.x), 0.0f, std::cos(p.x));
    recorder.Record(p, YawOf(forward), kStates[i / 40 % 5]);
    p.x += 0.1f;
    if (++i == GhostFile::kMaxFrames) {
      recorder.Start("level_1", 20000);  // the memory stays; a new run begins
      i = 0;
    }
  }
  benchmark::DoNotOptimize(recorder.frameCount());
}
BENCHMARK(RecordGhostFrame)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void ReplayGhostFrame(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  test::TempDir dir;
  Engine engine(EngineConfig{dir.path(), DefaultAssetDirectory()});
  auto* figure = engine.CreateObject("Ghost")->AddComponent<GhostFigure>();
  figure->look = LoadGhostLook(engine.assets());
  if (!figure->Dress(0, glm::vec3(0.0f, -1.0f, 0.0f))) {
    state.SkipWithError("no figure data");
    return;
  }
  GhostPlayback playback(threeMinuteRun());
  const glm::vec3 camera(0.0f, 200.0f, 0.0f);  // far away: the figure is shown
  for (auto _ : state) {
    const GhostFrame* frame = playback.Next();
    if (!frame) {
      playback.Rewind();
      frame = playback.Next();
    }
    figure->Show(*frame, playback.stateName(*frame), camera);
  }
  benchmark::DoNotOptimize(figure->transform().position());
}
BENCHMARK(ReplayGhostFrame)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void WriteThreeMinuteGhost(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  test::TempDir dir;
  FileSystem files(dir.path());
  const GhostRun run = threeMinuteRun();
  for (auto _ : state) {
    if (!GhostStore::Save(files, run)) {
      state.SkipWithError("the ghost could not be written");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(EncodeGhost(run)->size()));
}
BENCHMARK(WriteThreeMinuteGhost)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace cw
