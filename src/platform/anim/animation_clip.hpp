#pragma once
// A keyframed animation: local rotations (Euler degrees) and positions of bones named by their
// path below the animated object ("Torso/LeftArm"), sampled with linear interpolation, other
// properties of the object or of those below it (animated_property.hpp), and events that call
// a named handler when playback passes their time.
//
//   {"clips": [{"name": "Run", "length": 0.6, "loop": true,
//               "bones": {"LeftLeg": {"rotation": [[0, 35, 0, 0], [0.3, -35, 0, 0], [0.6, 35, 0, 0]],
//                                     "position": [[0, 0, 0.8, 0]]}},
//               "properties": [{"path": "", "property": "CanvasGroup.alpha", "keys": [[0, 0], [0.6, 1]]}],
//               "events": [{"time": 0.15, "handler": "Step"}]}]}
//
// A bone key is [time, x, y, z]; a property key is [time, value] or, for a vector property,
// [time, x, y, z]. A property's path "" (or none) is the animated object itself. Keys are
// sorted by time when loaded.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/result.hpp"

namespace cw {

struct Keyframe {
  float time = 0.0f;
  glm::vec3 value{0.0f};
};

struct BoneCurve {
  std::string path;
  std::vector<std::string> pathParts;  // the path split at '/', walked from the animated object
  std::vector<Keyframe> rotation;      // empty: the bone keeps its rest rotation
  std::vector<Keyframe> position;      // empty: the bone keeps its rest position
};

struct AnimatedProperty;

struct PropertyCurve {
  std::string path;
  std::vector<std::string> pathParts;  // empty: the animated object
  const AnimatedProperty* property = nullptr;
  std::vector<Keyframe> keys;  // a one-number property keeps its value in x
};

struct AnimationEvent {
  float time = 0.0f;
  std::string handler;
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;
  bool loop = false;
  std::vector<BoneCurve> bones;
  std::vector<PropertyCurve> properties;
  std::vector<AnimationEvent> events;  // sorted by time
};

// The value of a curve at time t: held before the first and after the last key, linear between.
glm::vec3 SampleKeys(const std::vector<Keyframe>& keys, float t);
// The value of a property curve at time t: stepped for a discrete property, else SampleKeys.
glm::vec3 SampleProperty(const PropertyCurve& curve, float t);

// Bounded: at most 256 clips, 64 bones and 64 properties a clip, 1024 keys a curve, 256 events
// a clip.
Result<std::vector<std::shared_ptr<const AnimationClip>>> ParseAnimationClips(const std::string& jsonText);

}  // namespace cw
