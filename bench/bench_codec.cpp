// Level codec speed on a full level: all 100 columns (about 1.3 MB of block ids) and 50
// scenery records. Target: below 1 ms median for a write and for a read.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "storage/nrbf_reader.hpp"
#include "storage/nrbf_writer.hpp"
#include "world/world_data.hpp"

namespace {

// Builds the same level on every call: the noise starts from a fixed seed, so timings of separate
// runs compare like with like.
std::shared_ptr<cw::GameData> FullLevel() {
  auto game = std::make_shared<cw::GameData>();
  game->worldData = std::make_shared<cw::WorldData>("Benchmark", 1234, 25, 50, 25);
  // Both lists are emplaced before the loops because the push_back calls below go through them.
  game->chunksSave.emplace();
  game->sceneryObjects.emplace();
  std::uint32_t noise = 12345;
  for (int cx = 0; cx < 10; ++cx) {
    for (int cz = 0; cz < 10; ++cz) {
      // Columns are placed by block position, 10 apart, so the origins run from (0, 0) to (90,
      // 90).
      auto column = std::make_shared<cw::ChunkData>(glm::ivec2(cx * 10, cz * 10));
      for (auto& id : column->map) {
        noise = noise * 1664525u + 1013904223u;
        // The 32-bit product wraps around by design; its top four bits give ids 0 to 15.
        id = static_cast<std::uint8_t>(noise >> 28);
      }
      game->chunksSave->push_back(std::move(column));
    }
  }
  for (int i = 0; i < 50; ++i) {
    auto record = std::make_shared<cw::SaveLoadSceneryData>();
    record->x = i;
    record->y = 50;
    record->z = 99 - i;
    record->rotateY = static_cast<float>(i) * 7.5f;
    record->ID = static_cast<std::uint8_t>(i % 12);
    game->sceneryObjects->push_back(std::move(record));
  }
  return game;
}

void BM_WriteLevel(benchmark::State& state) {
  auto level = FullLevel();
  for (auto _ : state) {
    cw::Bytes bytes = cw::WriteLevel(*level);
    benchmark::DoNotOptimize(bytes.data());
  }
  // The level is encoded once more here, after the timed loop, just to learn its size.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(cw::WriteLevel(*level).size()));
}
BENCHMARK(BM_WriteLevel)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadLevel(benchmark::State& state) {
  // Encoded ahead of the loop, so only reading is timed.
  const cw::Bytes bytes = cw::WriteLevel(*FullLevel());
  for (auto _ : state) {
    auto level = cw::ReadLevel(bytes);
    // A failed read stops the program instead of being counted as a very fast one.
    if (!level) std::abort();
    benchmark::DoNotOptimize(level.value().get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadLevel)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
