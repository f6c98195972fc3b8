#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

namespace cw {

// The block id that world generation puts at a world position; the world manager provides it.
class VoxelGenerator {
 public:
  virtual ~VoxelGenerator() = default;
  virtual std::uint8_t GetVoxel(glm::vec3 pos) const = 0;
  // Fills a whole column map ([x, y, z], z fastest) whose corner is world (originX, originZ).
  // The default asks GetVoxel voxel by voxel; generators override it to share work per x-z.
  virtual void PopulateColumn(int originX, int originZ, std::uint8_t* map) const;
};

}  // namespace cw
