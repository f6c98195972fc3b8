#pragma once
// Top-down pictures of levels for the map browser: each column coloured by its highest block
// and shaded by its height.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/asset_store.hpp"
#include "platform/result.hpp"
#include "world/biome_attributes.hpp"
#include "world/block_type.hpp"

namespace cw::maps {

class ThumbnailMaker {
 public:
  static constexpr int kSize = 128;

  // Reads the block table, the ground of generated columns and the block atlas from assets.
  static Result<ThumbnailMaker> Load(const AssetStore& assets);

  // PNG bytes of the level file's picture, or why the file could not be read.
  Result<std::string> Make(const std::string& levelBytes) const;

  // The top-down colours, kSize x kSize RGBA, before encoding: what tests look at.
  Result<std::vector<std::uint8_t>> Pixels(const std::string& levelBytes) const;

 private:
  BiomeAttributes biome_;
  std::vector<std::array<std::uint8_t, 3>> blockColours_;
};

}  // namespace cw::maps
