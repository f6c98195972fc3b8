/*
 * Builds each level in memory, stores its bytes, and adds a record that points at the stored file
 * through the key Store returned. One generator with a fixed start value runs through all maps, so
 * adding or moving a random draw changes every later one. The first failure ends the run with its
 * error, and the maps added before it stay.
 */
#include "map_seeder.hpp"

#include <random>

#include "map_service.hpp"
#include "storage/nrbf_writer.hpp"
#include "world/chunk_data.hpp"
#include "world/voxel_data.hpp"
#include "world/world_data.hpp"

namespace cw::maps {
namespace {

std::string levelBytes(const std::string& name, std::mt19937& random) {
  auto game = std::make_shared<GameData>();
  game->worldData = std::make_shared<WorldData>(name, 0, 50, 26, 50);
  game->worldData->set = true;
  game->chunksSave = ChunkList{};
  // One column with a stone tower of a random height on flat ground.
  auto chunk = std::make_shared<ChunkData>(glm::ivec2(VoxelData::ChunkWidth * static_cast<int>(random() % 10),
                                                      VoxelData::ChunkWidth * static_cast<int>(random() % 10)));
  const int top = 26 + static_cast<int>(random() % 60);
  for (int x = 0; x < VoxelData::ChunkWidth; ++x) {
    for (int z = 0; z < VoxelData::ChunkWidth; ++z) {
      chunk->at(x, 0, z) = 1;
      for (int y = 1; y < 25; ++y) chunk->at(x, y, z) = 2;
      chunk->at(x, 25, z) = 3;
    }
  }
  for (int y = 26; y < top; ++y) chunk->at(4, y, 4) = 2;
  game->chunksSave->push_back(chunk);
  const Bytes bytes = WriteLevel(*game);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

Result<int> SeedMaps(MapStore& store, LevelFolder& files, int count) {
  std::mt19937 random(12345);
  const std::int64_t now = UnixNow();
  for (int i = 1; i <= count; ++i) {
    const std::string name = "Seed map " + std::to_string(i);
    const std::string bytes = levelBytes(name, random);
    auto key = files.Store(bytes);
    if (!key) return Error{key.error()};
    // The day runs from 01 to 28 and needs two digits: i = 8 gives "09", i = 9 gives "10", i = 28
    // gives "01".
    const std::string date = "2026:12:" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1);
    // Creation times rise by one second per map, the last being now, so the novelty order is well
    // defined.
    auto record = store.AddRecord({name, "PRO_" + std::to_string(1000 + i % 97), date, *key,
                                   static_cast<std::int64_t>(bytes.size()), now - count + i, "seed"});
    if (!record) return Error{record.error()};
    const int likes = static_cast<int>(random() % 8);
    for (int k = 0; k < likes; ++k) {
      // Each like needs its own address, because one address counts once a day for a map.
      auto liked = store.AddLike(record->id, "seed-" + std::to_string(k), now / 86400);
      if (!liked) return Error{liked.error()};
    }
  }
  return count;
}

}  // namespace cw::maps
