#pragma once
// The level being played or edited: header, requested columns and placed scenery.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "world/game_data.hpp"

namespace cw {

class VoxelGenerator;

struct ChunkKeyHash {
  std::size_t operator()(const glm::ivec2& k) const noexcept {
    return std::hash<long long>()((static_cast<long long>(k.x) << 32) ^ static_cast<unsigned>(k.y));
  }
};

class WorldData {
 public:
  // Saved in the level file.
  std::string worldName;
  int seed = 0;
  int spawnX = 0;
  int spawnY = 0;
  int spawnZ = 0;
  bool set = false;
  bool terrainSet = false;

  // Memory only.
  std::unordered_map<glm::ivec2, std::shared_ptr<ChunkData>, ChunkKeyHash> chunks;
  std::shared_ptr<GameData> loadGame;
  ChunkList modifiedChunks;
  SceneryList expelledScenery;
  int sceneryItemQuantity = 0;
  // Fills columns the file does not have; owned by the world manager.
  const VoxelGenerator* generator = nullptr;

  WorldData() : loadGame(std::make_shared<GameData>()) {}
  WorldData(std::string name, int seedIn, int x, int y, int z);
  explicit WorldData(std::shared_ptr<GameData> gD);

  static bool IsVoxelInWorld(glm::vec3 pos);
  std::shared_ptr<ChunkData> RequestChunk(glm::ivec2 coord, bool create);
  void LoadChunk(glm::ivec2 coord);
  std::uint8_t GetVoxel(glm::vec3 pos);
  void AddToModifiedChunkList(const std::shared_ptr<ChunkData>& chunk);
  void AddToExpelledSceneryList(glm::vec3 pos, std::uint8_t ID, GameObject* sceneryObj, float y);
  void RemoveComponentOfList(GameObject* removeObj);
  std::shared_ptr<SaveLoadSceneryData> LoadScenery(int ID);
  // Appends a copy of a record read from the file, exactly as read, with the object made for it
  // (null when this game cannot place it), so the next save writes it unchanged.
  void KeepSceneryRecord(const SaveLoadSceneryData& saved, GameObject* sceneryObj);
  void SaveCoordSpawn(glm::vec3 pos);
};

}  // namespace cw
