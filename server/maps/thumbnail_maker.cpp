/*
 * Turns level files into small top-down PNG pictures. Load prepares one colour for each block type
 * from the texture atlas, and later calls only read these colours and the biome. Pixels reads a
 * level, takes each chunk column from the file or generates it, finds the highest block at each
 * position and samples the result into an RGBA square. Make encodes that square as PNG.
 */
#include "thumbnail_maker.hpp"

#include <algorithm>
#include <span>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "storage/nrbf_reader.hpp"
#include "world/block_table.hpp"
#include "world/chunk_data.hpp"
#include "world/level_generator.hpp"
#include "world/voxel_data.hpp"
#include "world/world_data.hpp"

namespace cw::maps {
namespace {

constexpr int kWorld = VoxelData::WorldSizeInVoxels();
constexpr int kTiles = VoxelData::TextureAtlasSizeInBlocks;

// The mean colour of the middle of an atlas tile: the middle, so padding or borders around the
// tiles do not tint it.
std::array<std::uint8_t, 3> tileColour(const std::uint8_t* rgba, int width, int height, int tile) {
  const int tileW = width / kTiles;
  const int tileH = height / kTiles;
  const int tx = tile % kTiles;
  const int ty = tile / kTiles;
  long sum[3] = {0, 0, 0};
  long count = 0;
  // Covers the middle half of the tile: with 16-pixel tiles, offsets 4 to 11 in both directions,
  // 64 pixels in all.
  for (int y = ty * tileH + tileH / 4; y < ty * tileH + tileH * 3 / 4; ++y) {
    for (int x = tx * tileW + tileW / 4; x < tx * tileW + tileW * 3 / 4; ++x) {
      const std::uint8_t* p = rgba + (static_cast<long>(y) * width + x) * 4;
      for (int c = 0; c < 3; ++c) sum[c] += p[c];
      ++count;
    }
  }
  // A tile one pixel wide or high has an empty middle, as 1 / 4 and 1 * 3 / 4 are both 0; grey
  // avoids dividing by zero.
  if (count == 0) return {128, 128, 128};
  return {static_cast<std::uint8_t>(sum[0] / count), static_cast<std::uint8_t>(sum[1] / count),
          static_cast<std::uint8_t>(sum[2] / count)};
}

// Appends rather than assigns, so the picture comes out whole even if the encoder delivers it in
// pieces.
void appendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

Result<ThumbnailMaker> ThumbnailMaker::Load(const AssetStore& assets) {
  auto blocks = LoadBlockTypes(assets);
  if (!blocks) return Error{"block table: " + blocks.error()};
  auto biome = LoadBiomeAttributes(assets);
  if (!biome) return Error{"biome: " + biome.error()};
  auto atlas = assets.Read("textures/atlas.png");
  if (!atlas) return Error{"no block atlas textures/atlas.png"};
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels gives RGBA whatever the file holds, which tileColour relies on when it
  // steps four bytes a pixel.
  stbi_uc* rgba = stbi_load_from_memory(atlas->data(), static_cast<int>(atlas->size()), &w, &h, &channels, 4);
  if (!rgba) return Error{"the block atlas is not a PNG picture"};
  ThumbnailMaker maker;
  maker.biome_ = std::move(*biome);
  for (const BlockType& block : *blocks) {
    // A texture number outside the atlas is moved to the nearest valid tile, so tileColour never
    // reads past the picture.
    const int tile = std::clamp(block.topFaceTexture, 0, kTiles * kTiles - 1);
    // One colour is added for each block, in table order, because Pixels uses the block id as the
    // index.
    maker.blockColours_.push_back(tileColour(rgba, w, h, tile));
  }
  stbi_image_free(rgba);
  return maker;
}

Result<std::vector<std::uint8_t>> ThumbnailMaker::Pixels(const std::string& levelBytes) const {
  auto level = ReadLevel(std::span(reinterpret_cast<const std::uint8_t*>(levelBytes.data()), levelBytes.size()));
  if (!level) return Error{level.error()};
  const GameData& game = **level;
  const bool terrain = game.worldData && game.worldData->terrainSet;
  LevelGenerator generator(&biome_, terrain);

  // Columns the file holds win over generated ones, as when the level is played.
  std::vector<const ChunkData*> saved(VoxelData::WorldSizeInChunks * VoxelData::WorldSizeInChunks, nullptr);
  if (game.chunksSave) {
    for (const auto& chunk : *game.chunksSave) {
      if (!chunk) continue;
      const int cx = chunk->x / VoxelData::ChunkWidth;
      // The chunk's y is its position along the world's z axis.
      const int cz = chunk->y / VoxelData::ChunkWidth;
      // The remainder test is needed beside the range test: -1 / ChunkWidth truncates to 0 and
      // would pass as the first chunk. Chunks off the grid or outside the world are ignored.
      if (chunk->x % VoxelData::ChunkWidth || chunk->y % VoxelData::ChunkWidth || cx < 0 || cz < 0 ||
          cx >= VoxelData::WorldSizeInChunks || cz >= VoxelData::WorldSizeInChunks) {
        continue;
      }
      // If two chunks claim one place, the later wins. The pointer is borrowed from level, which
      // lives until the function returns.
      saved[cx * VoxelData::WorldSizeInChunks + cz] = chunk.get();
    }
  }
  // Both arrays are indexed by x first, then z. A position without blocks keeps id 0 and becomes a
  // transparent pixel.
  std::vector<std::uint8_t> topBlock(kWorld * kWorld, 0);
  std::vector<int> topHeight(kWorld * kWorld, 0);
  std::vector<std::uint8_t> generated(VoxelData::ChunkVolume);
  for (int cx = 0; cx < VoxelData::WorldSizeInChunks; ++cx) {
    for (int cz = 0; cz < VoxelData::WorldSizeInChunks; ++cz) {
      const std::uint8_t* map = nullptr;
      if (const ChunkData* chunk = saved[cx * VoxelData::WorldSizeInChunks + cz]) {
        map = chunk->map.data();
      } else {
        // All generated columns share one buffer, so each must be scanned before the next is made.
        generator.PopulateColumn(cx * VoxelData::ChunkWidth, cz * VoxelData::ChunkWidth, generated.data());
        map = generated.data();
      }
      for (int lx = 0; lx < VoxelData::ChunkWidth; ++lx) {
        for (int lz = 0; lz < VoxelData::ChunkWidth; ++lz) {
          // Searches from the top down and stops at the first block that is not 0, so anything
          // beneath it is never seen.
          for (int y = VoxelData::ChunkHeight - 1; y >= 0; --y) {
            const std::uint8_t id = map[ChunkData::Index(lx, y, lz)];
            if (id == 0) continue;
            const int wx = cx * VoxelData::ChunkWidth + lx;
            const int wz = cz * VoxelData::ChunkWidth + lz;
            topBlock[wx * kWorld + wz] = id;
            topHeight[wx * kWorld + wz] = y;
            break;
          }
        }
      }
    }
  }
  std::vector<std::uint8_t> pixels(kSize * kSize * 4);
  for (int py = 0; py < kSize; ++py) {
    for (int px = 0; px < kSize; ++px) {
      // North (+z) up, east (+x) right.
      const int wx = px * kWorld / kSize;
      // Picture rows run downwards, so row 0 takes the highest z sampled. Each pixel reads a
      // single position, without averaging; multiplying before dividing keeps the scaling from
      // rounding to 0.
      const int wz = (kSize - 1 - py) * kWorld / kSize;
      const std::uint8_t id = topBlock[wx * kWorld + wz];
      // An id beyond the block table shows as magenta instead of reading past the colours.
      const auto colour = id < blockColours_.size() ? blockColours_[id] : std::array<std::uint8_t, 3>{255, 0, 255};
      // Higher ground is lighter: 0.55 at the floor of the world, 1.25 at its ceiling.
      const float shade = 0.55f + 0.7f * static_cast<float>(topHeight[wx * kWorld + wz]) / (VoxelData::ChunkHeight - 1);
      std::uint8_t* out = &pixels[(py * kSize + px) * 4];
      // Light blocks on high ground would overflow a byte: 230 * 1.25 is 287.5, capped at 255.
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(std::min(255.0f, colour[c] * shade));
      out[3] = id == 0 ? 0 : 255;
    }
  }
  return pixels;
}

Result<std::string> ThumbnailMaker::Make(const std::string& levelBytes) const {
  auto pixels = Pixels(levelBytes);
  if (!pixels) return Error{pixels.error()};
  std::string png;
  // The last argument is the length of a row in bytes, four for each pixel.
  if (!stbi_write_png_to_func(appendBytes, &png, kSize, kSize, 4, pixels->data(), kSize * 4)) {
    return Error{"the picture could not be encoded"};
  }
  return png;
}

}  // namespace cw::maps
