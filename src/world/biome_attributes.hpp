#pragma once
// Ground parameters of the terrain generator, loaded from a biome asset.
//
// "biome/default" holds the fields below under the same names; "lodes" is an array of Lode
// objects. A "note" field (free text) may sit beside them in the biome and in each lode.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/asset_store.hpp"
#include "platform/result.hpp"

namespace cw {

inline constexpr const char* DEFAULT_BIOME_ASSET = "biome/default";

struct Lode {
  std::string nodeName;
  std::uint8_t blockID = 0;
  int minHeight = 0;    // exclusive
  int maxHeight = 0;    // exclusive
  float scale = 0.0f;
  float threshold = 0.0f;
  float noiseOffset = 0.0f;
};

struct BiomeAttributes {
  std::string biomeName;
  int solidGroundHeight = 0;
  int terrainHeight = 0;  // noise amplitude; for flat levels the ground height itself
  float terrainScale = 0.0f;
  std::vector<Lode> lodes;
};

// Rejects missing, unknown or mistyped fields, a terrainHeight outside the world's height, a lode
// whose minHeight exceeds its maxHeight, and numbers outside the ranges the noise is meant for.
Result<BiomeAttributes> LoadBiomeAttributes(const AssetStore& assets,
                                            const std::string& assetPath = DEFAULT_BIOME_ASSET);

}  // namespace cw
