/*
 * Reads a biome asset into plain generator parameters, refusing it as a whole at the first error.
 * The top-level fields are read and checked before the lode array is walked, and each lode then
 * gets a reader of its own. No partly filled biome is ever returned.
 */
#include "world/biome_attributes.hpp"

#include "platform/json/json_object_reader.hpp"
#include "world/voxel_data.hpp"

namespace cw {

namespace {

constexpr std::size_t MAX_LODES = 64;
constexpr int MAX_HEIGHT_MAGNITUDE = 1000;
// Beyond these the float noise coordinates lose their fraction and the terrain turns to steps.
constexpr float MAX_SCALE = 1000.0f;
constexpr float MAX_OFFSET = 100000.0f;

}  // namespace

Result<BiomeAttributes> LoadBiomeAttributes(const AssetStore& assets, const std::string& assetPath) {
  auto doc = ReadJsonAsset(assets, assetPath);
  if (!doc) return Error{doc.error()};

  JsonObjectReader r(*doc);
  r.allowOnly({"biomeName", "note", "solidGroundHeight", "terrainHeight", "terrainScale", "lodes"});
  BiomeAttributes biome;
  biome.biomeName = r.text("biomeName");
  // Read only to have its type checked; the text is dropped.
  if (r.has("note")) r.text("note");
  biome.solidGroundHeight = r.integer("solidGroundHeight", -MAX_HEIGHT_MAGNITUDE, MAX_HEIGHT_MAGNITUDE);
  // The top value is one below the chunk height, so the height is still a valid voxel row.
  biome.terrainHeight = r.integer("terrainHeight", 0, VoxelData::ChunkHeight - 1);
  biome.terrainScale = r.number("terrainScale", -MAX_SCALE, MAX_SCALE);
  const JsonValue lodes = r.array("lodes", MAX_LODES);
  if (!r.ok()) return Error{r.error()};

  for (const JsonValue& entry : lodes.elements()) {
    JsonObjectReader l(entry);
    l.allowOnly({"nodeName", "note", "blockID", "minHeight", "maxHeight", "scale", "threshold", "noiseOffset"});
    Lode lode;
    lode.nodeName = l.text("nodeName");
    if (l.has("note")) l.text("note");
    // The range 0..255 makes the narrowing to a byte lossless.
    lode.blockID = static_cast<std::uint8_t>(l.integer("blockID", 0, 255));
    lode.minHeight = l.integer("minHeight", -MAX_HEIGHT_MAGNITUDE, MAX_HEIGHT_MAGNITUDE);
    lode.maxHeight = l.integer("maxHeight", -MAX_HEIGHT_MAGNITUDE, MAX_HEIGHT_MAGNITUDE);
    lode.scale = l.number("scale", -MAX_SCALE, MAX_SCALE);
    lode.threshold = l.number("threshold", 0.0f, 1.0f);
    lode.noiseOffset = l.number("noiseOffset", -MAX_OFFSET, MAX_OFFSET);
    // Compared only when both heights were read properly. Equal heights pass, though with
    // exclusive bounds such a lode covers no height.
    if (l.ok() && lode.minHeight > lode.maxHeight) l.fail("minHeight is above maxHeight");
    if (!l.ok()) return Error{l.error()};
    biome.lodes.push_back(std::move(lode));
  }
  return biome;
}

}  // namespace cw
