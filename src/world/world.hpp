#pragma once
// The one world of an editor or play scene: loads the level its host names, builds the
// chunks around the spawn point, keeps the view around the character, respawns it, and answers
// voxel queries for everybody else.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/component.hpp"
#include "platform/render/material.hpp"
#include "world/biome_attributes.hpp"
#include "world/block_faces.hpp"
#include "world/block_type.hpp"
#include "world/chunk.hpp"
#include "world/chunk_coord.hpp"
#include "world/collider_schedule.hpp"
#include "world/level_generator.hpp"
#include "world/scenery_data.hpp"
#include "world/scenery_visibility.hpp"
#include "world/world_data.hpp"

namespace cw {

class LevelTitleDisplay;
class WorldCharacter;
class WorldHost;

class World : public Component {
 public:
  // Scene data.
  BiomeAttributes biome;
  SceneryData sceneryData;
  GameObject* player = nullptr;
  std::string playerTemplates;  // template name of the character, used when `player` is empty
  std::shared_ptr<Material> material;
  std::shared_ptr<Material> transparentMaterial;
  std::shared_ptr<Material> lavaMaterial;
  std::vector<BlockType> blockTypes;
  GameObject* debugScreen = nullptr;
  GameObject* sceneryScreen = nullptr;

  // Run time.
  glm::vec3 spawnPosition{0.0f};
  glm::vec3 checkPointSpawn{0.0f};
  bool mode = false;
  std::array<std::array<std::unique_ptr<Chunk>, VoxelData::WorldSizeInChunks>, VoxelData::WorldSizeInChunks> chunks;
  std::vector<ChunkCoord> activeChunks;
  ChunkCoord playerChunkCoord;
  ChunkCoord playerLastChunkCoord;
  std::vector<GameObject*> scenerObj;
  GameObject* finishScreen = nullptr;
  LevelTitleDisplay* gamePlay = nullptr;
  std::shared_ptr<WorldData> worldData;

  // The engine's one world, or null when its scene has none.
  static World* Instance(const Engine& engine);

  // Loads and builds a level; startGame false replaces the running level in the same scene.
  // Returns false when the level could not be loaded (nothing is built then).
  bool WorldStart(bool startGame, const std::optional<std::string>& wN = std::nullopt);
  Chunk* GetChunkFromVector3(glm::vec3 pos);
  bool CheckForVoxel(glm::vec3 pos);
  bool CheckIfVoxelTransparent(glm::vec3 pos);
  bool CheckIfVoxelFatal(glm::vec3 pos);
  // The generator's block id for a position (flat ground or noise terrain, as the level says).
  std::uint8_t GetVoxel(glm::vec3 pos) const;
  void Freezing(bool sceneryScreenOn);
  void PlayerDeath();
  void Restart();

  // How many chunks the view around the start holds once the level is built (0 before), for
  // the loading panel's fill.
  int viewChunkCount() const { return viewChunkCount_; }

  const BlockFaces& blockFaces() const { return blockFaces_; }
  // Whether a scenery object is drawn: it is while the column it stands in is shown.
  bool IsSceneryShown(const GameObject* obj) const { return !sceneryVisibility_.isHidden(obj); }
  static ChunkCoord GetChunkCoordFromVector3(glm::vec3 pos);
  static bool IsChunkInWorld(int x, int z);
  static bool IsVoxelInWorld(glm::vec3 pos) { return WorldData::IsVoxelInWorld(pos); }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void GenerateWorld(bool startGame);
  // Builds the chunk of a grid cell; its collider waits for its turn.
  void MakeChunk(int x, int z);
  // Where the character is (the spawn point before there is a character).
  glm::vec3 CharacterPosition() const;
  void CheckViewDistance();
  void LoadScenery();
  // The object of a saved record, or null (logged) when its id or position is not placeable.
  GameObject* PlaceScenery(const SaveLoadSceneryData& record);
  void DestroyWorld();
  void ActivatePlayer(bool activate, bool start);
  void PlacePlayer(glm::vec3 pos);
  void MoveBackPlayer();
  // The last checkpoint, or the spawn point when none was reached.
  glm::vec3 respawnPoint() const;
  int viewDistance();
  WorldHost* host() const;
  // The character's side of the world's calls, or null when the character object has none.
  WorldCharacter* character() const;
  static std::string Now();

  int lastViewDistance_ = 3;
  int viewChunkCount_ = 0;
  BlockFaces blockFaces_;
  LevelGenerator generator_;
  ColliderSchedule colliders_;
  SceneryVisibility sceneryVisibility_;
};

}  // namespace cw
