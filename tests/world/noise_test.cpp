/*
 * Checks the noise that terrain is computed from: its range, its continuity, its period and a few
 * exact results. Perlin is tested directly; Get2DPerlin and Get3DPerlin are then checked by
 * rebuilding their formulas from Perlin calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "world/noise.hpp"

namespace cw {
namespace {

TEST(NoiseTest, PermutationHoldsEveryByteOnce) {
  // A set drops repeats, so its size is the number of distinct values in the table.
  std::set<int> values(Noise::PERM.begin(), Noise::PERM.end());
  EXPECT_EQ(values.size(), 256u);
}

TEST(NoiseTest, PerlinStaysInRangeAndUsesIt) {
  float lo = 1.0f, hi = 0.0f;
  for (int i = 0; i < 300; ++i) {
    for (int j = 0; j < 300; ++j) {
      float p = Noise::Perlin(i * 0.137f - 20.0f, j * 0.291f - 40.0f);
      ASSERT_GE(p, 0.0f);
      ASSERT_LE(p, 1.0f);
      lo = std::min(lo, p);
      hi = std::max(hi, p);
    }
  }
  // Without these two checks, a function that returns 0.5 everywhere would pass the range test.
  EXPECT_LT(lo, 0.15f);
  EXPECT_GT(hi, 0.85f);
}

TEST(NoiseTest, LatticePointsAreHalfAndCellBordersAreContinuous) {
  for (float x : {0.0f, 1.0f, 17.0f, -3.0f, 255.0f, 256.0f}) EXPECT_EQ(Noise::Perlin(x, 5.0f), 0.5f) << x;
  // Each cell is blended from its own corners; a mistake shows as a jump at the border.
  for (float border : {1.0f, 2.0f, 7.0f, -1.0f, 256.0f}) {
    for (float y : {0.3f, 4.7f, 9.1f}) {
      // The two samples lie 0.002 apart, so smooth noise can differ only slightly between them.
      EXPECT_NEAR(Noise::Perlin(border - 1e-3f, y), Noise::Perlin(border + 1e-3f, y), 5e-3f) << border << "," << y;
      EXPECT_NEAR(Noise::Perlin(y, border - 1e-3f), Noise::Perlin(y, border + 1e-3f), 5e-3f) << y << "," << border;
    }
  }
}

TEST(NoiseTest, PeriodIs256) {
  for (float x : {0.3f, 12.6f, 100.45f}) {
    // Adding 256 costs the float some low bits, so the results are close but need not be equal.
    EXPECT_NEAR(Noise::Perlin(x, 3.3f), Noise::Perlin(x + 256.0f, 3.3f), 1e-4f);
    EXPECT_NEAR(Noise::Perlin(x, 3.3f), Noise::Perlin(x, 3.3f - 256.0f), 1e-4f);
  }
  // Rules out a period of 128, which would also pass the checks above.
  EXPECT_NE(Noise::Perlin(0.3f, 3.3f), Noise::Perlin(128.3f, 3.3f));
}

// These figures are the terrain of every noise level, bit for bit. A change here moves the ground
// under existing levels; it must never happen.
TEST(NoiseTest, PinnedValues) {
  EXPECT_EQ(Noise::Perlin(0.5f, 0.5f), 0.5625f);
  EXPECT_EQ(Noise::Perlin(3.7f, 1.2f), 0.367196441f);
  EXPECT_EQ(Noise::Perlin(-12.25f, 40.8f), 0.624060988f);
  EXPECT_EQ(Noise::Get2DPerlin(glm::vec2(25.0f, 25.0f), 0.0f, 0.3f), 0.658545017f);
}

TEST(NoiseTest, Get2DPerlinScalesByChunkWidth) {
  glm::vec2 pos(37.0f, 81.0f);
  // For x this is 37.1 / 10 * 0.3 + 4 = 5.113. The comparison is exact, so the order of the
  // operations matters.
  float expected = Noise::Perlin((37.0f + 0.1f) / 10.0f * 0.3f + 4.0f, (81.0f + 0.1f) / 10.0f * 0.3f + 4.0f);
  EXPECT_EQ(Noise::Get2DPerlin(pos, 4.0f, 0.3f), expected);
}

TEST(NoiseTest, Get3DPerlinComparesTheSixSampleMean) {
  glm::vec3 pos(12.0f, 30.0f, 57.0f);
  const float offset = 300.0f, scale = 0.1f;
  float x = (pos.x + offset + 0.1f) * scale, y = (pos.y + offset + 0.1f) * scale, z = (pos.z + offset + 0.1f) * scale;
  float mean = (Noise::Perlin(x, y) + Noise::Perlin(y, z) + Noise::Perlin(x, z) + Noise::Perlin(y, x) +
                Noise::Perlin(z, y) + Noise::Perlin(z, x)) /
               6.0f;
  EXPECT_TRUE(Noise::Get3DPerlin(pos, offset, scale, mean - 1e-4f));
  // The mean must be strictly above the threshold; an equal one gives false.
  EXPECT_FALSE(Noise::Get3DPerlin(pos, offset, scale, mean));
  EXPECT_FALSE(Noise::Get3DPerlin(pos, offset, scale, mean + 1e-4f));
}

}  // namespace
}  // namespace cw
