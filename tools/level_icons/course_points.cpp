#include "level_icons/course_points.hpp"

#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/render/mesh_filter.hpp"
#include "world/object_names.hpp"
#include "world/world.hpp"

namespace cw::tools {
namespace {

// The highest cell of a column whose block differs from what the generator would put there.
std::optional<int> highestChange(World& world, const ChunkData& column, int lx, int lz) {
  for (int y = VoxelData::ChunkHeight - 1; y >= 0; --y) {
    const glm::vec3 cell(static_cast<float>(column.x + lx), static_cast<float>(y), static_cast<float>(column.y + lz));
    if (column.at(lx, y, lz) != world.GetVoxel(cell)) return y;
  }
  return std::nullopt;
}

void addBoxCorners(const glm::mat4& toWorld, glm::vec3 low, glm::vec3 high, std::vector<glm::vec3>& out) {
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 local((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z);
    out.push_back(glm::vec3(toWorld * glm::vec4(local, 1.0f)));
  }
}

}  // namespace

std::optional<CoursePoints> ReadCourse(World& world) {
  if (!world.worldData) return std::nullopt;
  CoursePoints points;
  points.start = world.spawnPosition;
  bool finished = false;
  for (GameObject* object : world.scenerObj) {
    if (!world.engine().IsAlive(object)) continue;
    if (!finished && object->CompareTag(Tags::Finish)) {
      points.finish = object->transform().position();
      finished = true;
    }
    for (const MeshFilter* filter : object->GetComponentsInChildren<MeshFilter>(true)) {
      if (!filter->mesh) continue;
      addBoxCorners(filter->transform().localToWorldMatrix(), filter->mesh->boundsMin(), filter->mesh->boundsMax(),
                    points.course);
    }
  }
  if (!finished) return std::nullopt;

  // Only the columns the level file holds can differ from the generator: read them from the
  // file's list rather than the world's, which holds only the columns in view so far.
  const auto& loaded = world.worldData->loadGame;
  if (!loaded || !loaded->chunksSave) return points;
  for (const auto& column : *loaded->chunksSave) {
    if (!column || !World::IsVoxelInWorld(glm::vec3(column->x, 0, column->y))) continue;
    for (int lx = 0; lx < VoxelData::ChunkWidth; ++lx) {
      for (int lz = 0; lz < VoxelData::ChunkWidth; ++lz) {
        const auto y = highestChange(world, *column, lx, lz);
        if (!y) continue;
        for (int corner = 0; corner < 4; ++corner) {
          points.course.emplace_back(column->x + lx + (corner & 1), *y + 1, column->y + lz + (corner >> 1));
        }
      }
    }
  }
  return points;
}

}  // namespace cw::tools
