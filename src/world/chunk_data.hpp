#pragma once
// The block ids of one chunk column.
#include <array>
#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

#include "world/voxel_data.hpp"

namespace cw {

class VoxelGenerator;
class WorldData;

// Always held by shared_ptr: the world's dictionary, the save list, the loaded file and the
// chunk that renders it share one object, so an edit through any of them is seen by all.
class ChunkData : public std::enable_shared_from_this<ChunkData> {
 public:
  int x = 0;  // world voxel x of the column corner
  int y = 0;  // world voxel z of the column corner (second component of the 2-D position)
  // [local x, local y, local z] with z varying fastest, as the level file stores it.
  std::array<std::uint8_t, VoxelData::ChunkVolume> map{};

  ChunkData() = default;
  explicit ChunkData(glm::ivec2 pos) : x(pos.x), y(pos.y) {}

  glm::ivec2 position() const { return {x, y}; }

  static constexpr int Index(int lx, int ly, int lz) {
    return lx * VoxelData::StrideX + ly * VoxelData::StrideY + lz;
  }
  std::uint8_t& at(int lx, int ly, int lz) { return map[Index(lx, ly, lz)]; }
  std::uint8_t at(int lx, int ly, int lz) const { return map[Index(lx, ly, lz)]; }

  // Fills the column from the generator and lists it for the next save.
  void Populate(const VoxelGenerator& generator, WorldData& world);
};

}  // namespace cw
