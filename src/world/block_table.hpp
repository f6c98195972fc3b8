#pragma once
// Loads the block table and the block shapes from the packaged assets.
//
// "blocks/blocks" holds {"blockTypes": [...]}, one entry per block id in id order. Each entry:
//   "id" (must equal its position), "blockName", "role" (free text, optional),
//   "isSolid", "isTransparent", "isFatal" (booleans),
//   "shape" (name of a shape asset under "shapes/"), "icon" (asset path of the toolbar picture),
//   "textures": atlas tiles 0..15 per face, given by any mix of "all", "sides" (back, front,
//   left, right), and the face names "back", "front", "top", "bottom", "left", "right";
//   a face name beats "sides", which beats "all", and every face must end up with a tile.
// A shape asset is a VoxelMeshData: {"blockName", "faces": [six faces in face order]}, each face
// {"direction", "normal", "vertData": [{"position", "uv"}], "triangles"}.
#include <memory>
#include <string>
#include <vector>

#include "platform/asset_store.hpp"
#include "platform/result.hpp"
#include "world/block_type.hpp"

namespace cw {

inline constexpr const char* BLOCK_TABLE_ASSET = "blocks/blocks";
inline constexpr const char* SHAPES_FOLDER = "shapes";
// Block ids are bytes.
inline constexpr int MAX_BLOCK_KINDS = 256;
// World generation places ids up to 8.
inline constexpr int MIN_BLOCK_KINDS = 9;

// A shape by name ("cube" reads "shapes/cube"). Rejects a face count other than six, faces out
// of face order (each normal must be its face's direction), triangle indices outside the face,
// triangles that face inward and texture coordinates outside 0..1.
Result<std::shared_ptr<const VoxelMeshData>> LoadVoxelMeshData(const AssetStore& assets,
                                                               const std::string& shapeName);

// The whole table, indexed by block id; kinds of one shape share one VoxelMeshData.
Result<std::vector<BlockType>> LoadBlockTypes(const AssetStore& assets,
                                              const std::string& tableAsset = BLOCK_TABLE_ASSET);

}  // namespace cw
