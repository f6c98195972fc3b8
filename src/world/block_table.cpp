/*
 * Builds the block table by checking each entry, resolving its face tiles and attaching its shape.
 * Shapes are loaded when an entry first names them and are then shared between entries. Checks run
 * from the outside in: structure first, then indices, then geometry, because each later step
 * relies on the earlier ones. The first failure ends the whole load with a message that says where
 * it occurred.
 */
#include "world/block_table.hpp"

#include <array>
#include <map>

#include <glm/geometric.hpp>

#include "platform/json/json_object_reader.hpp"
#include "world/voxel_data.hpp"

namespace cw {

namespace {

// Generous bounds for hand-made shapes; they keep a broken file from costing memory.
constexpr std::size_t MAX_FACE_VERTICES = 64;
constexpr std::size_t MAX_FACE_INDICES = 192;
constexpr int MAX_TILE = VoxelData::TextureAtlasSizeInBlocks * VoxelData::TextureAtlasSizeInBlocks - 1;

// The position in this list is the face index used for normals, tiles and shape faces alike, so
// the order must not change.
constexpr std::array<const char*, 6> FACE_NAMES = {"back", "front", "top", "bottom", "left", "right"};

// On false the face may be partly filled, and the caller must discard it.
bool readFace(const JsonValue& value, int faceIndex, FaceMeshData& face, std::string& error) {
  const std::string& where = value.where();
  JsonObjectReader r(value);
  r.allowOnly({"direction", "normal", "vertData", "triangles"});
  face.direction = r.text("direction");
  face.normal = r.vec3("normal");
  const JsonValue verts = r.array("vertData", MAX_FACE_VERTICES);
  const JsonValue tris = r.array("triangles", MAX_FACE_INDICES);
  // The comparison is exact: a slightly tilted or unnormalised normal is refused. This is what
  // ties a face's place in the file to its direction.
  if (r.ok() && face.normal != glm::vec3(VoxelData::faceChecks[faceIndex])) {
    r.fail("normal does not point " + std::string(FACE_NAMES[faceIndex]) +
           "; faces must be listed as back, front, top, bottom, left, right");
  }
  if (!r.ok()) {
    error = r.error();
    return false;
  }
  for (const JsonValue& vertex : verts.elements()) {
    JsonObjectReader v(vertex);
    v.allowOnly({"position", "uv"});
    glm::vec3 position = v.vec3("position");
    glm::vec2 uv = v.vec2("uv");
    // The uv is later scaled into a single atlas tile, so a value outside 0..1 would reach into a
    // neighbouring tile.
    if (v.ok() && (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1)) v.fail("uv must lie in 0..1");
    if (!v.ok()) {
      error = v.error();
      return false;
    }
    face.vertData.emplace_back(position, uv);
  }
  // The winding check below reads three indices at a time and would run past the end on an
  // incomplete triangle.
  if (tris.size() % 3 != 0) {
    error = where + ": \"triangles\" must hold three indices per triangle";
    return false;
  }
  for (std::size_t i = 0; i < tris.size(); ++i) {
    const auto t = tris[i].as<int>();
    // Needs the complete vertex list, which is why the vertices are read first. An index equal to
    // the vertex count is already out of range.
    if (!t || *t < 0 || *t >= static_cast<int>(face.vertData.size())) {
      error = where + ": triangle index " + std::to_string(i) + " is not a vertex of this face";
      return false;
    }
    face.triangles.push_back(*t);
  }
  for (std::size_t i = 0; i < face.triangles.size(); i += 3) {
    glm::vec3 a = face.vertData[face.triangles[i]].position;
    glm::vec3 b = face.vertData[face.triangles[i + 1]].position;
    glm::vec3 c = face.vertData[face.triangles[i + 2]].position;
    // The cross product points to the side from which the corners run counter-clockwise. For
    // (0,0,0), (1,0,0), (0,1,0) it is (0,0,1): with normal (0,0,1) the dot product is 1 and the
    // triangle passes. Swapping two corners gives -1, and corners on one line give 0; both are
    // refused.
    if (glm::dot(glm::cross(b - a, c - a), face.normal) <= 0.0f) {
      error = where + ": triangle " + std::to_string(i / 3) +
              " is degenerate or faces inward (it must run counter-clockwise seen from outside)";
      return false;
    }
  }
  return true;
}

// More specific keys override general ones, whatever their order in the file. With "all" 1,
// "sides" 2 and "top" 3, the top gets 3, the bottom 1 and the other four faces 2.
bool readTextures(const JsonValue& value, std::array<int, 6>& tiles, std::string& error) {
  JsonObjectReader r(value);
  r.allowOnly({"all", "sides", "back", "front", "top", "bottom", "left", "right"});
  std::array<int, 6> rank{};  // 0 unset, 1 from "all", 2 from "sides", 3 named face
  auto apply = [&](int face, int tile, int level) {
    if (level >= rank[face]) {
      tiles[face] = tile;
      rank[face] = level;
    }
  };
  if (r.has("all")) {
    int t = r.integer("all", 0, MAX_TILE);
    for (int f = 0; f < 6; ++f) apply(f, t, 1);
  }
  if (r.has("sides")) {
    int t = r.integer("sides", 0, MAX_TILE);
    // Back, front, left and right, by face index.
    for (int f : {0, 1, 4, 5}) apply(f, t, 2);
  }
  for (int f = 0; f < 6; ++f) {
    if (r.has(FACE_NAMES[f])) apply(f, r.integer(FACE_NAMES[f], 0, MAX_TILE), 3);
  }
  // Stops at the first uncovered face, and does not run at all if a tile was already bad, so that
  // error is the one reported.
  for (int f = 0; f < 6 && r.ok(); ++f) {
    if (rank[f] == 0) r.fail(std::string("no tile for the ") + FACE_NAMES[f] + " face");
  }
  error = r.error();
  return r.ok();
}

}  // namespace

Result<std::shared_ptr<const VoxelMeshData>> LoadVoxelMeshData(const AssetStore& assets,
                                                               const std::string& shapeName) {
  std::string path = std::string(SHAPES_FOLDER) + "/" + shapeName;
  auto doc = ReadJsonAsset(assets, path);
  if (!doc) return Error{doc.error()};
  JsonObjectReader r(*doc);
  r.allowOnly({"blockName", "faces"});
  auto shape = std::make_shared<VoxelMeshData>();
  shape->blockName = r.text("blockName");
  const JsonValue faces = r.array("faces", 6);
  // More than six entries are refused by the limit above, so this catches the shorter lists.
  if (r.ok() && faces.size() != 6) r.fail("a shape needs exactly 6 faces, found " + std::to_string(faces.size()));
  if (!r.ok()) return Error{r.error()};
  shape->faces.resize(6);
  for (int f = 0; f < 6; ++f) {
    std::string error;
    if (!readFace(faces[static_cast<std::size_t>(f)], f, shape->faces[f], error)) return Error{error};
  }
  // From here on the shape is read-only, which lets many block types hold the same one.
  return std::shared_ptr<const VoxelMeshData>(std::move(shape));
}

Result<std::vector<BlockType>> LoadBlockTypes(const AssetStore& assets, const std::string& tableAsset) {
  auto doc = ReadJsonAsset(assets, tableAsset);
  if (!doc) return Error{doc.error()};
  JsonObjectReader top(*doc);
  top.allowOnly({"blockTypes"});
  const JsonValue entries = top.array("blockTypes", MAX_BLOCK_KINDS);
  if (top.ok() && entries.size() < static_cast<std::size_t>(MIN_BLOCK_KINDS)) {
    top.fail("needs at least " + std::to_string(MIN_BLOCK_KINDS) +
             " kinds (world generation uses ids 1 to 8), found " + std::to_string(entries.size()));
  }
  if (!top.ok()) return Error{top.error()};

  // Shapes loaded so far, by name. It lives only for this call; afterwards the block types keep
  // the shapes alive.
  std::map<std::string, std::shared_ptr<const VoxelMeshData>> shapes;
  std::vector<BlockType> blocks;
  for (std::size_t id = 0; id < entries.size(); ++id) {
    const JsonValue entry = entries[id];
    const std::string& where = entry.where();
    JsonObjectReader r(entry);
    r.allowOnly({"id", "blockName", "role", "isSolid", "isTransparent", "isFatal", "shape", "icon", "textures"});
    BlockType block;
    int declaredId = r.integer("id", 0, MAX_BLOCK_KINDS - 1);
    // Ids are used as indices into the finished table, so a gap or a swapped pair would give
    // blocks the wrong kind. An entry at position 3 that declares id 4 stops the load.
    if (r.ok() && declaredId != static_cast<int>(id)) {
      r.fail("\"id\" is " + std::to_string(declaredId) + " but the entry is number " + std::to_string(id) +
             "; entries must be in id order");
    }
    block.blockName = r.text("blockName");
    if (r.has("role")) r.text("role");
    block.isSolid = r.flag("isSolid");
    block.isTransparent = r.flag("isTransparent");
    block.isFatal = r.flag("isFatal");
    std::string shapeName = r.text("shape");
    block.icon = r.text("icon", id == 0);
    const JsonValue textures = r.object("textures");
    if (r.ok() && id == 0 && (block.isSolid || !block.isTransparent || block.isFatal)) {
      r.fail("id 0 must be air: not solid, transparent, not fatal");
    }
    // Must come before the textures are read, since a missing or mistyped "textures" is reported
    // here.
    if (!r.ok()) return Error{r.error()};

    std::array<int, 6> tiles{};
    std::string error;
    if (!readTextures(textures, tiles, error)) return Error{error};
    // The tiles are in face index order, matching the cases of GetTextureID.
    block.backFaceTexture = tiles[0];
    block.frontFaceTexture = tiles[1];
    block.topFaceTexture = tiles[2];
    block.bottomFaceTexture = tiles[3];
    block.leftFaceTexture = tiles[4];
    block.rightFaceTexture = tiles[5];

    // The lookup inserts a null pointer for a new name, so null means not loaded yet. The
    // reference then lets the loaded shape be stored straight into the map.
    auto& shape = shapes[shapeName];
    if (!shape) {
      auto loaded = LoadVoxelMeshData(assets, shapeName);
      if (!loaded) return Error{where + " (" + block.blockName + "): shape \"" + shapeName + "\": " + loaded.error()};
      shape = *loaded;
    }
    block.meshData = shape;
    blocks.push_back(std::move(block));
  }
  return blocks;
}

}  // namespace cw
