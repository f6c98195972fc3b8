// The editor character's cursor and editing actions: placing and removing blocks, placing,
// turning and removing scenery, choosing the start, and undoing and redoing those edits.
#include <algorithm>
#include <cmath>
#include <string>

#include "editor/player.hpp"
#include "game/arrow_script.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/camera_component.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "world/chunk_mesher.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

// Floors rather than casts, so a negative coordinate falls into the cell below it: -0.3 gives -1,
// where a bare cast gives 0 and would merge the two cells on either side of the origin.
glm::ivec3 cellOf(glm::vec3 p) {
  return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), static_cast<int>(std::floor(p.z))};
}

glm::vec3 cornerOf(glm::ivec3 cell) { return glm::vec3(cell); }

// Where a scenery object stands on its cell: the middle of the cell's floor.
glm::vec3 standOf(glm::ivec3 cell) { return glm::vec3(cell) + glm::vec3(0.5f, 0.0f, 0.5f); }

// Climbs to the topmost ancestor; null gives null. A ray may hit a collider on a child, while the
// level's scenery records hold the root object.
GameObject* rootOf(GameObject* o) {
  while (o && o->parent()) o = o->parent();
  return o;
}

}  // namespace

bool Player::cursorShown() const { return cursorShown_; }

// Walks along the view direction in steps of checkIncrement. The first sample inside a block gives
// the highlighted cell, and the empty sample just before it gives the cell to place into. With
// checkIncrement 0.5 and reach 2 the samples lie at 0.5, 1.0 and 1.5.
void Player::placeCursorBlock() {
  if (!world || !world->worldData || !cam) return;
  const glm::vec3 origin = cam->transform().position();
  const glm::vec3 forward = cam->transform().forward();
  glm::ivec3 last(0);
  bool haveLast = false;
  for (int i = 1;; ++i) {
    // Multiplied out from the index instead of summed up, so rounding errors do not build up along
    // the ray.
    const float step = checkIncrement * static_cast<float>(i);
    if (!(step < reach)) break;
    const glm::vec3 p = origin + forward * step;
    if (world->CheckForVoxel(p)) {
      highlightCell_ = cellOf(p);
      // The first sample already inside a block leaves no empty cell to place into.
      placeCellFound_ = haveLast;
      // Without an empty cell the highlighted one stands in, so that the silhouette still has a
      // position; placeCellFound_ is what keeps Create from using it.
      placeCell_ = haveLast ? last : highlightCell_;
      // Destroy limits its scenery ray to this distance, so an object behind the block is not
      // picked.
      cursorDistance_ = step;
      cursorShown_ = true;
      if (highlightBlock) {
        highlightBlock->transform().SetPosition(cornerOf(highlightCell_));
        highlightBlock->SetActive(true);
      }
      if (placeBlock) {
        placeBlock->transform().SetPosition(cornerOf(placeCell_));
        placeBlock->SetActive(placeCellFound_);
      }
      UpdatePreviewBlock();
      return;
    }
    // Overwritten by each empty sample, so at the hit it holds the cell of the sample just before.
    last = cellOf(p);
    haveLast = true;
  }
  // The cells and cursorDistance_ keep their old values here, so readers must test cursorShown_
  // first.
  cursorShown_ = false;
  placeCellFound_ = false;
  if (highlightBlock) highlightBlock->SetActive(false);
  if (placeBlock) placeBlock->SetActive(false);
}

// Tests the cell against the box of cells the body overlaps. With playerWidth 0.3 and x = 1.8 the
// body spans 1.5 to 2.1, so columns 1 and 2 both count.
bool Player::bodyInCell(glm::ivec3 cell) const {
  const glm::vec3 p = transform().position();
  const float w = playerWidth;
  // The body is 2 units tall; a head that only touches the cell above does not fill it.
  const int y0 = static_cast<int>(std::floor(p.y));
  // Standing at y = 5 gives floor(6.999) = 6, so cells 5 and 6 are filled; without the small
  // subtraction cell 7 would count too. At y = 5.5 the body does reach into cell 7.
  const int y1 = static_cast<int>(std::floor(p.y + 2.0f - 1e-3f));
  return cell.x >= static_cast<int>(std::floor(p.x - w)) && cell.x <= static_cast<int>(std::floor(p.x + w)) &&
         cell.z >= static_cast<int>(std::floor(p.z - w)) && cell.z <= static_cast<int>(std::floor(p.z + w)) &&
         cell.y >= y0 && cell.y <= y1;
}

// Stricter than Create, which makes its own test and lets a block that is not solid share a cell
// with the body.
bool Player::placeCellFree() const { return cursorShown_ && placeCellFound_ && !bodyInCell(placeCell_); }

// Runs on each cursor hit but rebuilds the mesh only when the selected block differs from the one
// last shown. The new id is stored only once the mesh filter is found, so a missing preview child
// is tried again on the next hit.
void Player::UpdatePreviewBlock() {
  if (!placeBlock || !world || previewBlock_ == selectedBlockIndex) return;
  GameObject* preview = placeBlock->GetChild(0);
  auto* filter = preview ? preview->GetComponent<MeshFilter>() : nullptr;
  if (!filter) return;
  previewBlock_ = selectedBlockIndex;
  // One block alone in a column meshes as a whole cube with the block's own tiles.
  ChunkData column;
  column.at(0, 0, 0) = selectedBlockIndex;
  MeshBuffers buffers;
  const BlockFaces& faces = world->blockFaces();
  BuildChunkMesh(column, faces, [&](glm::ivec3) { return true; }, [](int, int, detail::RowMask&) { return false; }, buffers);
  auto mesh = std::make_shared<Mesh>();
  // The three triangle lists index the same vertices but go into separate sub-meshes: the plain
  // ones into 0, the transparent ones into 1, lava into 2. The buffers are moved from, so they
  // must not be read afterwards.
  mesh->SetSubMeshCount(3);
  mesh->SetVertices(std::move(buffers.vertices));
  mesh->SetTriangles(std::move(buffers.triangles), 0);
  mesh->SetTriangles(std::move(buffers.transparentTriangles), 1);
  mesh->SetTriangles(std::move(buffers.lavaTriangles), 2);
  mesh->SetUVs(std::move(buffers.uvs));
  mesh->SetNormals(std::move(buffers.normals));
  filter->mesh = mesh;
}

// Works on the cursor state left by placeCursorBlock. The order matters: the silhouette is made
// and moved first, then turned, and only then does Create read its turn, so rotating and placing
// in the same frame gives a turned object.
void Player::EditingActions() {
  Input& input = engine().input();
  const bool control = input.GetKey(Key::LeftControl) || input.GetKey(Key::RightControl);
  // The left Shift test keeps Ctrl+Shift+Z from undoing here just before the next line redoes.
  if (control && input.GetKeyDown(Key::Z) && !input.GetKey(Key::LeftShift)) Undo();
  if (control && (input.GetKeyDown(Key::Y) || (input.GetKeyDown(Key::Z) && input.GetKey(Key::LeftShift)))) Redo();
  if (input.GetButtonDown("Undo")) Undo();
  if (input.GetButtonDown("Redo")) Redo();

  if (scenerySelected && cursorShown_ && !selectStartPoint) {
    // check makes this run once per choice; Create sets it again after placing. Until the cursor
    // finds a block no silhouette is made.
    if (check && !selectedSceneryIndex.empty()) {
      silhouette = engine().Instantiate(selectedSceneryIndex);
      if (silhouette) {
        for (auto* launcher : silhouette->GetComponentsInChildren<ArrowScript>(true)) launcher->SetEnabled(false);
        // The preview is no level object: nothing may hit it or be triggered by it.
        for (auto* collider : silhouette->GetComponentsInChildren<Collider>(true)) collider->SetEnabled(false);
        // Filling the existing slots keeps their number, so each part of the model is drawn with
        // the one preview material.
        for (auto* renderer : silhouette->GetComponentsInChildren<MeshRenderer>(true)) {
          std::fill(renderer->materials.begin(), renderer->materials.end(), material);
        }
      }
      // The silhouette takes the place of the block preview; Create shows the block preview again.
      if (placeBlock && placeBlock->GetChild(0)) placeBlock->GetChild(0)->SetActive(false);
      check = false;
    }
    if (silhouette && engine().IsAlive(silhouette)) silhouette->transform().SetPosition(standOf(placeCell_));
  }
  if (input.GetKeyDown(Key::R) || input.GetButtonDown("Rotate")) Rotate();
  if (pressed("Destroy", 1)) Destroy();
  if (pressed("Create", 0)) Create();
}

// Casts a ray through the middle of the screen and returns the root of the object hit, or null.
// Only the hit reported by the ray counts: if it belongs to something other than placed scenery,
// the search does not go on behind it.
GameObject* Player::centreRayObject(float maxDistance) const {
  auto* camera = cam ? cam->GetComponent<CameraComponent>() : nullptr;
  if (!camera) return nullptr;
  const Ray ray = camera->ScreenPointToRay(
      glm::vec2(static_cast<float>(camera->pixelWidth() / 2), static_cast<float>(camera->pixelHeight() / 2)));
  RaycastHit hit;
  // The cast is needed because this method is const while PhysicsWorld::Of takes a mutable engine.
  if (!PhysicsWorld::Of(const_cast<Engine&>(engine())).Raycast(ray.origin, ray.direction, maxDistance, hit) ||
      !hit.collider) {
    return nullptr;
  }
  // Only placed scenery counts (not a flying arrow, not the character).
  GameObject* root = rootOf(hit.collider->gameObject());
  if (!world || !world->worldData) return nullptr;
  for (const auto& record : world->worldData->expelledScenery) {
    if (record && record->obj == root) return root;
  }
  return nullptr;
}

// Acts only while scenery is selected. With the cursor on a block it turns the silhouette by a
// quarter; with no block in reach it turns the placed object in the centre of the view.
void Player::Rotate() {
  if (!modeCreative || !scenerySelected) return;
  if (cursorShown_ && !selectStartPoint) {
    if (!silhouette || !engine().IsAlive(silhouette)) return;
    GameObject* target = silhouette->parent() ? silhouette->parent() : silhouette;
    target->transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), 90.0f, Space::World);
  } else if (!cursorShown_) {
    if (GameObject* hit = centreRayObject(reach)) turnObject(hit);
  }
}

void Player::turnObject(GameObject* hit) { hit->transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), 90.0f, Space::World); }

// With the cursor on a block, scenery in front of that block goes first, otherwise the block
// itself. While an object is waiting to be placed, nothing is removed.
void Player::Destroy() {
  if (!modeCreative || selectStartPoint) return;
  if (cursorShown_) {
    if (scenerySelected) return;
    // Scenery counts only in front of the block under the cursor: chunks have no colliders here.
    if (GameObject* hit = centreRayObject(cursorDistance_)) {
      RemoveScenery(hit);
    } else {
      // Id 0 empties the cell.
      SetBlock(highlightCell_, 0);
    }
  } else if (!scenerySelected) {
    // No block was found, so cursorDistance_ is out of date and the full reach applies.
    if (GameObject* hit = centreRayObject(reach)) RemoveScenery(hit);
  }
}

// One press does one of three things, tried in this order: set the start, place the chosen
// scenery, or place the selected block.
void Player::Create() {
  if (!modeCreative || !cursorShown_ || !world || !world->worldData) return;
  if (selectStartPoint) {
    // The start choice stays pending until a press finds an empty cell.
    if (!placeCellFound_) return;
    world->worldData->SaveCoordSpawn(cornerOf(placeCell_));
    Log::Write(std::to_string(world->worldData->spawnX) + "/" + std::to_string(world->worldData->spawnY) + "/" +
               std::to_string(world->worldData->spawnZ));
    selectStartPoint = false;
    return;
  }
  if (!placeCellFound_) return;
  if (scenerySelected) {
    float turned = 0.0f;
    if (silhouette && engine().IsAlive(silhouette)) {
      // The turn must be read before the silhouette is destroyed. One quarter turn gives 90
      // degrees, which is stored as degrees and converted only for the quaternion.
      turned = silhouette->transform().eulerAngles().y;
      engine().Destroy(silhouette);
    }
    silhouette = nullptr;
    rotateY = turned;
    GameObject* obj = engine().Instantiate(selectedSceneryIndex, standOf(placeCell_),
                                           glm::angleAxis(glm::radians(rotateY), glm::vec3(0.0f, 1.0f, 0.0f)));
    if (obj) {
      world->worldData->AddToExpelledSceneryList(obj->transform().position(), itemID, obj, rotateY);
      world->scenerObj.push_back(obj);
      EditAction action;
      action.kind = EditAction::Kind::PlaceScenery;
      action.cell = placeCell_;
      // History refers to the object by handle, not by pointer, because undo and redo destroy it
      // and create it anew.
      action.handle = history.NewHandle(obj);
      action.sceneryId = itemID;
      action.rotateY = rotateY;
      // Kept in the action so that redo can create the object after the selection has changed.
      action.sceneryTemplate = selectedSceneryIndex;
      history.Record(std::move(action));
    }
    // Reached even if no object was created: a choice is good for one press, after which the block
    // preview returns.
    if (placeBlock && placeBlock->GetChild(0)) placeBlock->GetChild(0)->SetActive(true);
    rotateY = 0.0f;
    scenerySelected = false;
    check = true;
    return;
  }
  // The character never walls itself in.
  if (bodyInCell(placeCell_) && world->blockFaces().solid(selectedBlockIndex)) return;
  SetBlock(placeCell_, selectedBlockIndex);
}

// Changes one cell and records the edit. Returns false outside the world or where there is no
// chunk. The caller must have made sure that world and its data exist.
bool Player::SetBlock(glm::ivec3 cell, std::uint8_t id) {
  const glm::vec3 pos = cornerOf(cell);
  if (!World::IsVoxelInWorld(pos)) return false;
  Chunk* chunk = world->GetChunkFromVector3(pos);
  if (!chunk) return false;
  // Read before EditVoxel, since afterwards the old id is gone and undo would have nothing to
  // restore.
  const std::uint8_t before = world->worldData->GetVoxel(pos);
  chunk->EditVoxel(pos, id);
  // Writing the same id again leaves no history entry, so no undo step passes without a visible
  // change.
  if (before != id) {
    EditAction action;
    action.kind = EditAction::Kind::Block;
    action.cell = cell;
    action.before = before;
    action.after = id;
    history.Record(action);
  }
  return true;
}

// Takes the object out of the level data, the object list and the scene. An object without a
// scenery record is removed too, but leaves nothing to undo.
void Player::RemoveScenery(GameObject* hit) {
  GameObject* obj = rootOf(hit);
  if (!obj || !world || !world->worldData) return;
  EditAction action;
  action.kind = EditAction::Kind::RemoveScenery;
  bool known = false;
  for (const auto& record : world->worldData->expelledScenery) {
    if (record && record->obj == obj) {
      // Copied out before RemoveComponentOfList drops the object from the list.
      action.cell = {record->x, record->y, record->z};
      action.sceneryId = record->ID;
      action.rotateY = record->rotateY;
      known = true;
      break;
    }
  }
  world->worldData->RemoveComponentOfList(obj);
  std::erase(world->scenerObj, obj);
  engine().Destroy(obj);
  if (!known) return;
  const auto& catalogue = world->sceneryData.sceneryObjectsID;
  // The bounds test keeps an unknown id from reading past the catalogue; the template then stays
  // unset.
  if (action.sceneryId < catalogue.size()) action.sceneryTemplate = catalogue[action.sceneryId].sceneryObject;
  // An object that already has a handle keeps it, so the earlier action that placed it and this
  // one mean the same object. Here 0 means that history knows no handle for it; the pointer serves
  // only as a key.
  action.handle = history.HandleOf(obj);
  if (action.handle == 0) action.handle = history.NewHandle(obj);
  // The handle outlives the object and points to nothing until an undo creates a replacement.
  history.Rebind(action.handle, nullptr);
  history.Record(std::move(action));
}

namespace {

// What undo and redo do to the level: put a block id into a cell, or add or take away a
// scenery object, without recording anything.
struct EditApplier {
  Player& player;
  World& world;

  // Goes to the chunk directly instead of through SetBlock, which would record the undo itself as
  // a new edit.
  bool block(glm::ivec3 cell, std::uint8_t id) {
    const glm::vec3 pos(cell);
    Chunk* chunk = World::IsVoxelInWorld(pos) ? world.GetChunkFromVector3(pos) : nullptr;
    if (!chunk) return false;
    chunk->EditVoxel(pos, id);
    return true;
  }

  // Returns false before touching the level if there is no template or the object cannot be
  // created.
  bool addScenery(const EditAction& a) {
    if (a.sceneryTemplate.empty()) return false;
    Engine& engine = world.engine();
    GameObject* obj = engine.Instantiate(a.sceneryTemplate, standOf(a.cell),
                                         glm::angleAxis(glm::radians(a.rotateY), glm::vec3(0.0f, 1.0f, 0.0f)));
    if (!obj) return false;
    world.worldData->AddToExpelledSceneryList(obj->transform().position(), a.sceneryId, obj, a.rotateY);
    world.scenerObj.push_back(obj);
    // Other actions with this handle now find the new object. Place, remove, then undo twice: the
    // first undo creates a new object, and the second finds it through the handle and removes it.
    player.history.Rebind(a.handle, obj);
    return true;
  }

  // Looks the object up by handle; if it is gone already, nothing changes and the caller learns of
  // the failure.
  bool removeScenery(const EditAction& a) {
    GameObject* obj = player.history.object(a.handle);
    Engine& engine = world.engine();
    if (!obj || !engine.IsAlive(obj)) return false;
    world.worldData->RemoveComponentOfList(obj);
    std::erase(world.scenerObj, obj);
    engine.Destroy(obj);
    player.history.Rebind(a.handle, nullptr);
    return true;
  }
};

}  // namespace

// Applies the reverse of the last edit: a cell that went from 3 to 0 gets 3 back, placed scenery
// is removed and removed scenery is created again.
void Player::Undo() {
  if (!modeCreative || !world || !world->worldData) return;
  std::optional<EditAction> a = history.TakeUndo();
  if (!a) return;
  EditApplier apply{*this, *world};
  bool done = false;
  switch (a->kind) {
    case EditAction::Kind::Block:
      // The body test comes first and short-circuits, so a solid block is never put back around
      // the character.
      done = !(bodyInCell(a->cell) && world->blockFaces().solid(a->before)) && apply.block(a->cell, a->before);
      break;
    case EditAction::Kind::PlaceScenery:
      done = apply.removeScenery(*a);
      break;
    case EditAction::Kind::RemoveScenery:
      done = apply.addScenery(*a);
      break;
  }
  if (!done) {
    Log::Write("Undo: the edit cannot be taken back here");
    // A failed action goes back to history, so it can be tried again, for instance once the
    // character has stepped out of the cell.
    history.ReturnUndo(std::move(*a));
  }
}

// Mirror of Undo: writes the after id and repeats the scenery action in its first direction, with
// the same body test and the same return on failure.
void Player::Redo() {
  if (!modeCreative || !world || !world->worldData) return;
  std::optional<EditAction> a = history.TakeRedo();
  if (!a) return;
  EditApplier apply{*this, *world};
  bool done = false;
  switch (a->kind) {
    case EditAction::Kind::Block:
      done = !(bodyInCell(a->cell) && world->blockFaces().solid(a->after)) && apply.block(a->cell, a->after);
      break;
    case EditAction::Kind::PlaceScenery:
      done = apply.addScenery(*a);
      break;
    case EditAction::Kind::RemoveScenery:
      done = apply.removeScenery(*a);
      break;
  }
  if (!done) {
    Log::Write("Redo: the edit cannot be done again here");
    history.ReturnRedo(std::move(*a));
  }
}

}  // namespace cw
