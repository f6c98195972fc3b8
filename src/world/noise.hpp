#pragma once
// Gradient noise for terrain and lodes.
//
// The ground of every noise-terrain level is a function of this noise alone, and levels keep only
// the columns that were open while editing: any change to the definition below moves the ground of
// columns generated later under existing levels. It is fixed for good; tests pin sample values.
//
// Perlin(x, y), the P of the terrain rules, is 2-D improved Perlin noise:
//  - lattice cell (X, Y) = floor of (x, y), wrapped to 0..255 (period 256 in both axes);
//    fractions fx = x - floor(x), fy = y - floor(y);
//  - corner hash h(X, Y) = PERM[(PERM[X & 255] + Y) & 255];
//  - corner gradient GRAD[h & 7] of the eight directions (1,1), (-1,1), (1,-1), (-1,-1),
//    (1,0), (-1,0), (0,1), (0,-1), dotted with the offset from that corner;
//  - the four dots blended with the fade 6t^5 - 15t^4 + 10t^3 of fx along x, then of fy along y;
//  - the result n in -1..1 mapped to (n + 1) / 2 and clamped to [0, 1]; lattice points give 0.5.
// PERM is the identity 0..255 shuffled by Fisher-Yates from i = 255 down to 1, swapping entry i
// with entry j = r % (i + 1), r being successive values of the 32-bit xorshift (x ^= x << 13;
// x ^= x >> 17; x ^= x << 5) started from 0x43756265.
// All arithmetic is single-precision float, evaluated as written: no reassociation and no fused
// multiply-add, which would shift results by an ulp on machines that have it (the build passes
// -ffp-contract=off; the pinned values in the tests catch a build that does not). Inputs must be
// finite and within +-2^30 (the biome loader keeps every coordinate far inside that).
#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "world/voxel_data.hpp"

namespace cw {

class Noise {
 public:
  static constexpr std::uint32_t PERM_SEED = 0x43756265u;
  static constexpr std::array<std::uint8_t, 256> PERM = [] {
    std::array<std::uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<std::uint8_t>(i);
    std::uint32_t x = PERM_SEED;
    for (int i = 255; i > 0; --i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      int j = static_cast<int>(x % static_cast<std::uint32_t>(i + 1));
      std::uint8_t t = p[i];
      p[i] = p[j];
      p[j] = t;
    }
    return p;
  }();
  static constexpr std::array<float, 8> GRAD_X = {1, -1, 1, -1, 1, -1, 0, 0};
  static constexpr std::array<float, 8> GRAD_Y = {1, 1, -1, -1, 0, 0, 1, -1};

  static float Perlin(float x, float y) {
    int cellX = floorToInt(x);
    int cellY = floorToInt(y);
    float fx = x - static_cast<float>(cellX);
    float fy = y - static_cast<float>(cellY);
    float d00 = corner(cellX, cellY, fx, fy);
    float d10 = corner(cellX + 1, cellY, fx - 1.0f, fy);
    float d01 = corner(cellX, cellY + 1, fx, fy - 1.0f);
    float d11 = corner(cellX + 1, cellY + 1, fx - 1.0f, fy - 1.0f);
    float u = fade(fx);
    float v = fade(fy);
    float n = lerp(v, lerp(u, d00, d10), lerp(u, d01, d11));
    float p = (n + 1.0f) * 0.5f;
    return p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
  }

  static float Get2DPerlin(glm::vec2 position, float offset, float scale) {
    const float width = static_cast<float>(VoxelData::ChunkWidth);
    return Perlin((position.x + 0.1f) / width * scale + offset, (position.y + 0.1f) / width * scale + offset);
  }

  // The axis coordinate that Get3DPerlin samples at.
  static float Scale3D(float coordinate, float offset, float scale) { return (coordinate + offset + 0.1f) * scale; }

  // The mean of Get3DPerlin's six samples, summed in this order; callers that cache samples
  // (the terrain column keeps the two that do not depend on y) must keep it.
  static float Average3D(float pxy, float pyz, float pxz, float pyx, float pzy, float pzx) {
    return (pxy + pyz + pxz + pyx + pzy + pzx) / 6.0f;
  }

  static bool Get3DPerlin(glm::vec3 position, float offset, float scale, float threshold) {
    float x = Scale3D(position.x, offset, scale);
    float y = Scale3D(position.y, offset, scale);
    float z = Scale3D(position.z, offset, scale);
    return Average3D(Perlin(x, y), Perlin(y, z), Perlin(x, z), Perlin(y, x), Perlin(z, y), Perlin(z, x)) >
           threshold;
  }

 private:
  // std::floor is a library call on the baseline x86-64 target; this is exact for the domain.
  static int floorToInt(float v) {
    int i = static_cast<int>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
  }
  static float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
  static float lerp(float t, float a, float b) { return a + t * (b - a); }
  static float corner(int ix, int iy, float dx, float dy) {
    int g = PERM[(PERM[ix & 255] + iy) & 255] & 7;
    return GRAD_X[g] * dx + GRAD_Y[g] * dy;
  }
};

}  // namespace cw
