#pragma once
// A curve of (time, value) keys, eased between keys: the slope is zero at every key, so a
// curve through a few peaks and troughs gives a smooth wave and two keys give an ease in/out.
#include <vector>

namespace cw {

struct CurveKey {
  float time;
  float value;
};

class Curve {
 public:
  Curve() = default;
  explicit Curve(std::vector<CurveKey> keys);

  // Held before the first and after the last key.
  float Evaluate(float t) const;
  // t wrapped into [first key, last key), for cycles.
  float EvaluateLooped(float t) const;
  float duration() const { return keys_.empty() ? 0.0f : keys_.back().time - keys_.front().time; }
  const std::vector<CurveKey>& keys() const { return keys_; }

  // 0 to 1 over 0 to 1.
  static Curve EaseInOut();
  // One period over 0 to 1: up to 1, back through 0 to -1, and back to 0.
  static Curve Wave();

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace cw
