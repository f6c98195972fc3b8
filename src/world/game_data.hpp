#pragma once
// The root object of a level file.
#include <memory>
#include <optional>
#include <vector>

#include "world/chunk_data.hpp"
#include "world/save_load_scenery_data.hpp"

namespace cw {

class WorldData;

using ChunkList = std::vector<std::shared_ptr<ChunkData>>;
using SceneryList = std::vector<std::shared_ptr<SaveLoadSceneryData>>;

struct GameData {
  std::shared_ptr<WorldData> worldData;
  // Absent lists are nullopt; a list read from a file may hold null elements.
  std::optional<ChunkList> chunksSave;
  std::optional<SceneryList> sceneryObjects;
};

}  // namespace cw
