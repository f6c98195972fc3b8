/*
 * Pins down the behaviour of Random: equal seeds replay equal sequences, integer ranges leave out
 * the top, and float ranges stay within their ends even when these are reversed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/random.hpp"

namespace cw {
namespace {

// Mixes the three kinds of draw in a fixed order, so a seed is checked across all of them; n
// rounds give 3n floats.
std::vector<float> draws(Random& random, int n) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(static_cast<float>(random.Range(0, 1000)));
    out.push_back(random.Range(-1.0f, 1.0f));
    out.push_back(random.value());
  }
  return out;
}

TEST(RandomTest, SameSeedReplaysTheSameSequence) {
  Random a;
  Random b;
  a.InitState(1234);
  b.InitState(1234);
  const auto first = draws(a, 50);
  EXPECT_EQ(first, draws(b, 50));

  a.InitState(1234);
  EXPECT_EQ(first, draws(a, 50)) << "re-seeding restarts the sequence";
  b.InitState(1235);
  EXPECT_NE(first, draws(b, 50));
}

TEST(RandomTest, IntRangeExcludesTheTopAndEmptyRangesGiveTheMinimum) {
  Random random;
  std::set<int> seen;
  // With 2000 draws over four values, missing one by chance is practically impossible.
  for (int i = 0; i < 2000; ++i) seen.insert(random.Range(3, 7));
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));

  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 2), 5);
  EXPECT_EQ(random.Range(-3, -2), -3);
  for (int i = 0; i < 100; ++i) {
    // The width, 2^32 - 1, does not fit in an int, so this catches a span computed in signed
    // arithmetic.
    const int wide = random.Range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
  }
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
  Random random;
  for (int i = 0; i < 2000; ++i) {
    const float x = random.Range(2.0f, 3.0f);
    EXPECT_GE(x, 2.0f);
    EXPECT_LE(x, 3.0f);
    const float v = random.value();
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
  EXPECT_EQ(random.Range(4.5f, 4.5f), 4.5f);
  const float reversed = random.Range(3.0f, 2.0f);
  EXPECT_GE(reversed, 2.0f);
  EXPECT_LE(reversed, 3.0f);
}

}  // namespace
}  // namespace cw
