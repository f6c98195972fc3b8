/*
 * Sorts the keys by time once, then finds the pair around a time and eases between them; looping
 * wraps the time and reuses the plain evaluation.
 */
#include "platform/effects/curve.hpp"

#include <algorithm>
#include <cmath>

namespace cw {

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float Curve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  // The negated test also sends NaN to the first value.
  if (!(t > keys_.front().time)) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const CurveKey& k) { return v < k.time; });
  const CurveKey& b = *next;
  const CurveKey& a = *(next - 1);
  const float span = b.time - a.time;
  const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
  // Smoothstep: a quarter of the way, f = 0.25, gives 0.15625.
  const float eased = f * f * (3.0f - 2.0f * f);
  return a.value + (b.value - a.value) * eased;
}

float Curve::EvaluateLooped(float t) const {
  const float d = duration();
  if (!(d > 0.0f)) return Evaluate(t);
  const float start = keys_.front().time;
  float local = std::fmod(t - start, d);
  // fmod keeps the sign: over a span of 1 from 0, -0.25 becomes 0.75.
  if (local < 0.0f) local += d;
  return Evaluate(start + local);
}

Curve Curve::EaseInOut() { return Curve({{0.0f, 0.0f}, {1.0f, 1.0f}}); }

Curve Curve::Wave() { return Curve({{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.0f}, {0.75f, -1.0f}, {1.0f, 0.0f}}); }

}  // namespace cw
