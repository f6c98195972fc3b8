/*
 * Opens a level, builds its chunks and carries the character through it. WorldStart readies the
 * character, loads the level data through the host and connects it to the generator; GenerateWorld
 * then builds the chunks around the spawn point and LoadScenery places the saved objects. After
 * that Update compares the character's chunk with the last one and calls CheckViewDistance when it
 * changed. The chunk grid owns the chunks, and the collider schedule has to catch up with the
 * character's position before the character is allowed to move.
 */
#include "world/world.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "platform/cursor.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/character_controller.hpp"
#include "world/object_names.hpp"
#include "world/world_character.hpp"
#include "world/world_host.hpp"
#include "world/world_match.hpp"

namespace cw {

World* World::Instance(const Engine& engine) { return engine.singletons().Get<World>(); }

// The first world to wake takes the singleton slot. A later one destroys its own object and leaves
// the slot alone, and Start compares against the slot so that such a duplicate opens no level.
void World::Awake() {
  World* current = Instance(engine());
  if (current && current != this) {
    engine().Destroy(gameObject());
    return;
  }
  engine().singletons().Set(this);
}

void World::OnDestroy() {
  DestroyWorld();
  engine().singletons().Clear(this);
}

void World::Start() {
  if (Instance(engine()) != this) return;
  WorldStart(true);
}

WorldHost* World::host() const { return engine().singletons().Get<WorldHost>(); }

// Null when there is no player, when its object is no longer alive, or when it lacks the
// component, so callers test the result each time.
WorldCharacter* World::character() const {
  return player && engine().IsAlive(player) ? player->GetComponent<WorldCharacter>() : nullptr;
}

std::string World::Now() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&t, &local);
  std::ostringstream out;
  out << std::put_time(&local, "%d.%m.%Y %H:%M:%S");
  return out.str();
}

// Without a host (the game is shutting down) the last known distance stays in use.
int World::viewDistance() {
  if (const WorldHost* h = host()) lastViewDistance_ = h->viewDistance();
  return lastViewDistance_;
}

// The order matters: the character exists before the level is loaded, and a replaced level is torn
// down before the new one is read. When the load fails, worldData is null, and Update and
// LateUpdate do nothing while it stays so.
bool World::WorldStart(bool startGame, const std::optional<std::string>& wN) {
  WorldHost* h = host();
  blockFaces_ = BlockFaces(blockTypes);

  // The character: created from its template at the first start, kept across replacements. In a
  // match the match creates it, as a networked object the other players see.
  WorldMatch* match = engine().singletons().Get<WorldMatch>();
  if (match && startGame && !player) {
    match->SpawnPlayres();
  } else if (!player && startGame && !playerTemplates.empty()) {
    player = engine().Instantiate(playerTemplates, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    if (const WorldCharacter* c = character()) {
      finishScreen = c->finishWindow();
      gamePlay = c->levelTitle();
    }
  }
  // Control goes off before the chunks and their colliders are removed, so the character is not
  // driven over ground that is disappearing.
  if (!startGame) {
    ActivatePlayer(false, false);
    DestroyWorld();
  }

  Log::Write("<color=lime>Start " + Now() + "</color>");
  if (!h) {
    Log::Write("World: nothing hosts the world, no level to open");
    return false;
  }
  const std::string name = wN ? *wN : h->levelName();
  worldData = h->LoadLevel(name, 0, 25, 50, 25);
  if (!worldData) return false;
  worldData->worldName = name;
  // Data built from a saved game has set to true and keeps its own terrain kind; only a level
  // without that mark takes the host's choice. This has to be settled before the generator is
  // configured from terrainSet on the next line.
  if (!worldData->set) worldData->terrainSet = h->newLevelTerrain();
  generator_.Set(&biome, worldData->terrainSet);
  worldData->generator = &generator_;

  mode = h->editing();
  if (!mode) {
    if (GameObject* toolbar = engine().Find(ObjectNames::Toolbar)) toolbar->SetActive(false);
  }
  Log::Write(std::to_string(worldData->spawnX) + "/" + std::to_string(worldData->spawnY) + "/" +
             std::to_string(worldData->spawnZ) + "/" + std::to_string(worldData->seed));

  h->LevelOpened(worldData->seed);
  // Half a voxel centres the character on its column, and two units lift it above the stored
  // height: a spawn of 25, 50, 25 becomes 25.5, 52, 25.5.
  spawnPosition = glm::vec3(static_cast<float>(worldData->spawnX) + 0.5f, static_cast<float>(worldData->spawnY) + 2.0f,
                            static_cast<float>(worldData->spawnZ) + 0.5f);

  Log::Write("WorldStart:Generate");
  GenerateWorld(startGame);
  LoadScenery();
  // Starting from the character's present chunk keeps the first Update from seeing a chunk change
  // that did not happen.
  playerLastChunkCoord = GetChunkCoordFromVector3(player ? player->transform().position() : spawnPosition);
  // At a first start GenerateWorld has already activated the player. The steps below serve a
  // replacement, where the finish window may still be open and the titles show the previous name.
  if (startGame) return true;

  Log::Write("WorldStart:Finish");
  if (finishScreen) finishScreen->SetActive(false);
  if (gamePlay) gamePlay->NameUpdate();
  if (auto* finishTitle = finishScreen ? finishScreen->GetComponent<LevelTitleDisplay>() : nullptr) {
    finishTitle->NameUpdate();
  }
  ActivatePlayer(true, false);
  return true;
}

void World::GenerateWorld(bool startGame) {
  const ChunkCoord c = GetChunkCoordFromVector3(spawnPosition);
  const int vd = viewDistance();
  constexpr int W = VoxelData::WorldSizeInChunks;
  activeChunks.clear();
  // Flat levels build a square of 2*vd+1 around the spawn chunk, noise levels one of 2*vd.
  const bool noise = worldData->terrainSet;
  // Both upper bounds are exclusive and cut to the grid. With vd 3 and spawn chunk 10 in a large
  // enough world, noise gives x from 7 to 12 and flat gives 7 to 13. With spawn chunk 2 the lower
  // bound is cut from -1 to 0.
  const int x0 = std::max(c.x - vd, 0);
  const int z0 = std::max(c.z - vd, 0);
  const int x1 = noise ? std::min(c.x + vd, W) : std::min(c.x + vd, W - 1) + 1;
  const int z1 = noise ? std::min(c.z + vd, W) : std::min(c.z + vd, W - 1) + 1;
  viewChunkCount_ = std::max(x1 - x0, 0) * std::max(z1 - z0, 0);
  for (int x = x0; x < x1; ++x) {
    for (int z = z0; z < z1; ++z) {
      MakeChunk(x, z);
      activeChunks.emplace_back(x, z);
    }
  }
  if (WorldHost* h = host()) h->LevelBuiltAroundSpawn();
  Log::Write("SpawnPlayer");
  PlacePlayer(spawnPosition);
  // This reads the character's position, so it comes after PlacePlayer, and it comes before
  // activation so that there is ground underfoot when control starts.
  colliders_.EnsureAround(CharacterPosition());
  if (startGame) ActivatePlayer(true, true);
}

// The grid owns the chunk and the schedule gets a reference to it, so DestroyWorld clears the
// schedule before it empties the grid.
void World::MakeChunk(int x, int z) {
  chunks[x][z] = std::make_unique<Chunk>(ChunkCoord(x, z), *this);
  colliders_.Add(*chunks[x][z]);
}

glm::vec3 World::CharacterPosition() const {
  return player && engine().IsAlive(player) ? player->transform().position() : spawnPosition;
}

// Moves the view by set difference: the old active list loses each cell that is still in view, and
// what remains is hidden. Going from chunk 10 to 11 with vd 3 turns x 7 to 12 into 8 to 13, so
// column 13 is built or shown and column 7 is hidden. Update must have checked the player and set
// playerChunkCoord beforehand.
void World::CheckViewDistance() {
  const ChunkCoord c = GetChunkCoordFromVector3(player->transform().position());
  const int vd = viewDistance();
  constexpr int W = VoxelData::WorldSizeInChunks;
  playerLastChunkCoord = playerChunkCoord;
  std::vector<ChunkCoord> previous = activeChunks;
  activeChunks.clear();
  for (int x = std::max(c.x - vd, 0); x < std::min(c.x + vd, W); ++x) {
    for (int z = std::max(c.z - vd, 0); z < std::min(c.z + vd, W); ++z) {
      if (!chunks[x][z]) {
        MakeChunk(x, z);
      } else if (!chunks[x][z]->isActive()) {
        // Chunks that left the view are kept in the grid, so coming back only switches them on
        // again.
        chunks[x][z]->setIsActive(true);
      }
      activeChunks.emplace_back(x, z);
      std::erase_if(previous, [&](const ChunkCoord& p) { return p.x == x && p.z == z; });
    }
  }
  for (const ChunkCoord& p : previous) {
    if (IsChunkInWorld(p.x, p.z) && chunks[p.x][p.z]) chunks[p.x][p.z]->setIsActive(false);
  }
}

void World::LoadScenery() {
  // The first call counts the list; a null slot, first or anywhere else, is only skipped.
  worldData->LoadScenery(0);
  // The count is 0 for an empty or absent list, so the loop is then skipped.
  for (int id = 0; id < worldData->sceneryItemQuantity; ++id) {
    auto record = worldData->LoadScenery(id);
    if (!record) continue;
    GameObject* obj = PlaceScenery(*record);
    if (obj) scenerObj.push_back(obj);
    // Placed or not, the record goes back into the next save as it was read.
    worldData->KeepSceneryRecord(*record, obj);
  }
}

GameObject* World::PlaceScenery(const SaveLoadSceneryData& record) {
  const auto& catalogue = sceneryData.sceneryObjectsID;
  // A record naming an entry the catalogue does not have comes from a newer game.
  if (record.ID >= catalogue.size()) {
    Log::Write("Unknown scenery object " + std::to_string(record.ID) + " skipped");
    return nullptr;
  }
  if (!SceneryPositionFits(record)) {
    Log::Write("Scenery object " + std::to_string(record.ID) + " at (" + std::to_string(record.x) + ", " +
               std::to_string(record.y) + ", " + std::to_string(record.z) + ") is out of range, skipped");
    return nullptr;
  }
  // Records hold whole voxel coordinates. The object is centred in x and z but stands on the
  // voxel's lower face: 4, 12, 7 becomes 4.5, 12, 7.5.
  const glm::vec3 pos(static_cast<float>(record.x) + 0.5f, static_cast<float>(record.y),
                      static_cast<float>(record.z) + 0.5f);
  const glm::quat rot = glm::angleAxis(glm::radians(record.rotateY), glm::vec3(0, 1, 0));
  return engine().Instantiate(catalogue[record.ID].sceneryObject, pos, rot);
}

// Used both at teardown and when a level is replaced. Objects are destroyed immediately because
// the new level is built within the same WorldStart call, and the alive checks cover objects the
// engine has already removed.
void World::DestroyWorld() {
  colliders_.Clear();
  sceneryVisibility_.Clear();
  for (auto& column : chunks) {
    for (auto& chunk : column) {
      if (chunk && chunk->chunkObject && engine().IsAlive(chunk->chunkObject)) {
        engine().DestroyImmediate(chunk->chunkObject);
      }
      chunk.reset();
    }
  }
  for (GameObject* obj : scenerObj) {
    if (engine().IsAlive(obj)) engine().DestroyImmediate(obj);
  }
  scenerObj.clear();
}

// Activate runs whenever there is a character; the flags tested after it only decide about the log
// line, so switching off before a replacement logs nothing.
void World::ActivatePlayer(bool activate, bool start) {
  WorldCharacter* c = character();
  if (c && c->Activate(activate, start) && (start || activate)) Log::Write("<color=lime>End " + Now() + "</color>");
}

// A player object without the character component is moved by its transform alone.
void World::PlacePlayer(glm::vec3 pos) {
  if (WorldCharacter* c = character()) {
    c->Place(pos);
  } else if (player) {
    player->transform().SetPosition(pos);
  }
}

// The zero vector stands for having no checkpoint.
glm::vec3 World::respawnPoint() const {
  return checkPointSpawn == glm::vec3(0.0f) ? spawnPosition : checkPointSpawn;
}

void World::MoveBackPlayer() {
  if (!player) return;
  // The mover is off while the character is carried, so it does not sweep through the level.
  auto* mover = player->GetComponent<CharacterController>();
  if (mover) mover->SetEnabled(false);
  PlacePlayer(respawnPoint());
  // The colliders at the respawn point must be in place before the mover is switched on again, or
  // the character could fall through the level.
  colliders_.EnsureAround(CharacterPosition());
  if (mover) mover->SetEnabled(true);
}

void World::PlayerDeath() {
  MoveBackPlayer();
  // Update tests this flag each frame, so without clearing it the character would be sent back
  // again on the next one.
  if (WorldCharacter* c = character()) c->ClearDeath();
  if (auto* match = engine().singletons().Get<WorldMatch>()) match->LocalPlayerDied();
}

void World::Restart() {
  MoveBackPlayer();
  if (WorldHost* h = host()) h->PlayerSentToCheckpoint();
  if (auto* match = engine().singletons().Get<WorldMatch>()) match->LocalPlayerRestarted();
}

void World::Freezing(bool sceneryScreenOn) {
  // The scenery window needs the pointer; the free camera of the editor scene has no behaviour to pause.
  if (auto* cursor = engine().service<Cursor>()) cursor->locked = false;
  if (WorldCharacter* c = character()) c->Freeze(sceneryScreenOn);
}

// Before the physics step: wherever the character got to, the colliders around it are there.
void World::FixedUpdate() {
  if (!colliders_.empty()) colliders_.EnsureAround(CharacterPosition());
}

void World::Update() {
  if (!worldData || !player || !engine().IsAlive(player)) return;
  playerChunkCoord = GetChunkCoordFromVector3(player->transform().position());
  // The view is recomputed only when the character crosses a chunk border, not on every step
  // inside a chunk.
  if (!playerChunkCoord.Equals(playerLastChunkCoord)) CheckViewDistance();
  if (const WorldCharacter* c = character(); c && c->hasDied()) PlayerDeath();
  // The position is read afresh here because PlayerDeath may just have moved the character.
  if (!colliders_.empty()) {
    colliders_.EnsureAround(player->transform().position());
    colliders_.Advance(player->transform().position());
  }
  // Everything below belongs to editing; in play the frame ends here.
  if (!mode) return;
  Input& input = engine().input();
  if (input.GetKeyDown(Key::F3) && debugScreen) debugScreen->SetActive(!debugScreen->activeSelf());
  // Control+S saves too, as in every other program that keeps a player's work.
  const bool control = input.GetKey(Key::LeftControl) || input.GetKey(Key::RightControl);
  if (input.GetKeyDown(Key::F1) || input.GetButtonDown("Save") || (control && input.GetKeyDown(Key::S))) {
    if (WorldHost* h = host()) h->SaveLevel(worldData);
  }
  for (bool pressed : {input.GetKeyDown(Key::E), input.GetButtonDown("Scenery")}) {
    if (pressed && sceneryScreen) {
      sceneryScreen->SetActive(!sceneryScreen->activeSelf());
      Freezing(sceneryScreen->activeSelf());
    }
  }
}

// After the frame's routines (a shooter fires in one), before anything is drawn.
void World::LateUpdate() {
  if (!worldData) return;
  sceneryVisibility_.Update(engine(), worldData->expelledScenery, [this](ChunkCoord c) {
    // A cell with no chunk counts as not shown, just like a hidden one.
    const Chunk* chunk = chunks[static_cast<std::size_t>(c.x)][static_cast<std::size_t>(c.z)].get();
    return chunk && chunk->isActive();
  });
}

// Floor keeps negative positions out of chunk 0: with a width of 10, x = -0.5 gives -1, where a
// plain cast would give 0. The result may lie outside the grid, so it needs a clamp or a range
// check before it is used as an index.
ChunkCoord World::GetChunkCoordFromVector3(glm::vec3 pos) {
  constexpr float W = static_cast<float>(VoxelData::ChunkWidth);
  return {static_cast<int>(std::floor(pos.x / W)), static_cast<int>(std::floor(pos.z / W))};
}

bool World::IsChunkInWorld(int x, int z) {
  return x >= 0 && x < VoxelData::WorldSizeInChunks && z >= 0 && z < VoxelData::WorldSizeInChunks;
}

Chunk* World::GetChunkFromVector3(glm::vec3 pos) {
  const ChunkCoord c = GetChunkCoordFromVector3(pos);
  Log::Write("преобразование координат Vector 3 в мировые координаты игры: X = " + std::to_string(c.x) +
             "; Y = " + std::to_string(c.z));
  // Positions outside the world fall to the nearest edge chunk, so chunk -1 becomes 0. The result
  // is still null when that chunk has not been built.
  const int x = std::clamp(c.x, 0, VoxelData::WorldSizeInChunks - 1);
  const int z = std::clamp(c.z, 0, VoxelData::WorldSizeInChunks - 1);
  return chunks[x][z].get();
}

// Asks the level's stored columns, so the query can load or generate a column not requested
// before. A position outside the world is judged as block 0.
bool World::CheckForVoxel(glm::vec3 pos) { return blockFaces_.solid(worldData->GetVoxel(pos)); }

bool World::CheckIfVoxelTransparent(glm::vec3 pos) { return blockFaces_.transparent(worldData->GetVoxel(pos)); }

bool World::CheckIfVoxelFatal(glm::vec3 pos) { return blockFaces_.kind(worldData->GetVoxel(pos)).fatal; }

// Asks the generator directly, so unlike the three checks above it does not see what the stored
// columns hold.
std::uint8_t World::GetVoxel(glm::vec3 pos) const { return generator_.GetVoxel(pos); }

}  // namespace cw
