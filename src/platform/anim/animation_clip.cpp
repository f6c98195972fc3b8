/*
 * Parses clips from JSON, checking sizes and numbers on the way, and samples their curves at a
 * given time. ParseAnimationClips hands each entry to readClip, which fills bones, then
 * properties, then events, and stops at the first error with a text naming the place. Keys and
 * events are sorted during loading because the samplers search the keys by halves and playback
 * sends events in list order.
 */
#include "platform/anim/animation_clip.hpp"

#include <algorithm>
#include <cmath>

#include <glm/vec4.hpp>

#include "platform/anim/animated_property.hpp"
#include "platform/json/json_value.hpp"

namespace cw {
namespace {

// The error texts below spell these limits out as numbers, so a changed limit needs its text
// changed too.
constexpr std::size_t kMaxClips = 256;
constexpr std::size_t kMaxBones = 64;
constexpr std::size_t kMaxProperties = 64;
constexpr std::size_t kMaxKeys = 1024;
constexpr std::size_t kMaxEvents = 256;

bool finite(float v) { return std::isfinite(v); }

// Failures use the comma operator: the text is assigned to `error`, then false is returned. An
// empty list is accepted and acts like a channel left out, so the bone keeps its rest pose.
bool readKeys(const JsonValue& j, std::vector<Keyframe>& keys, std::string& error, const std::string& where) {
  if (!j.isArray() || j.size() > kMaxKeys) return error = where + ": keys must be a list of at most 1024", false;
  for (const JsonValue& k : j.elements()) {
    const auto timeAndValue = k.as<glm::vec4>();
    if (!timeAndValue) return error = where + ": a key is [time, x, y, z]", false;
    Keyframe key;
    key.time = timeAndValue->x;
    key.value = {timeAndValue->y, timeAndValue->z, timeAndValue->w};
    // A NaN time would pass the test for negative values, since comparisons with NaN are false,
    // and would then break the ordering the sort relies on.
    if (!finite(key.time) || key.time < 0.0f || !finite(key.value.x) || !finite(key.value.y) || !finite(key.value.z)) {
      return error = where + ": key values must be finite and times not negative", false;
    }
    keys.push_back(key);
  }
  // Stable, so keys with equal times stay in file order; two keys at one time make a jump from the
  // first value to the second.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  return true;
}

// Empty parts are dropped: "Torso//LeftArm/" gives "Torso" and "LeftArm", and "" gives no parts,
// which stands for the animated object itself.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) parts.push_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

// Needs curve.property to be set, as it decides how many numbers a key has. Unlike a bone channel,
// an empty list is refused: it would sample as zero, and there is no rest value to fall back on.
bool readPropertyKeys(const JsonValue& j, PropertyCurve& curve, std::string& error, const std::string& where) {
  const auto components = static_cast<std::size_t>(curve.property->components);
  if (!j.isArray() || j.size() == 0 || j.size() > kMaxKeys) return error = where + ": keys must be a list of 1 to 1024", false;
  for (const JsonValue& k : j.elements()) {
    if (!k.isArray() || k.size() != components + 1) {
      return error = where + (components == 1 ? ": a key is [time, value]" : ": a key is [time, x, y, z]"), false;
    }
    Keyframe key;
    std::vector<float> numbers;
    for (const JsonValue& n : k.elements()) {
      const auto v = n.as<float>();
      if (!v || !finite(*v)) return error = where + ": key values must be finite numbers", false;
      numbers.push_back(*v);
    }
    key.time = numbers[0];
    if (key.time < 0.0f) return error = where + ": key times must not be negative", false;
    // The size check above ensures components + 1 numbers. For a one-number property y and z stay
    // 0.
    for (std::size_t i = 0; i < components; ++i) key.value[static_cast<glm::length_t>(i)] = numbers[i + 1];
    curve.keys.push_back(key);
  }
  std::stable_sort(curve.keys.begin(), curve.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  return true;
}

bool readProperties(const JsonValue& list, AnimationClip& clip, std::string& error) {
  if (!list.exists()) return true;
  if (!list.isArray() || list.size() > kMaxProperties) return error = clip.name + ": properties must be a list of at most 64", false;
  for (const JsonValue& p : list.elements()) {
    PropertyCurve curve;
    std::string name;
    if (!p.isObject() || !p["property"].readOptional(name, &error) || !p["path"].readOptional(curve.path, &error)) {
      // An entry that is not an object fails before any read could set a text, so a general one is
      // given here.
      if (error.empty()) error = clip.name + ": a property curve is an object";
      return false;
    }
    curve.property = FindAnimatedProperty(name);
    if (!curve.property) return error = clip.name + ": no animated property \"" + name + "\"", false;
    // Split once at load, so the animator can walk the parts each frame without handling the
    // string again.
    curve.pathParts = splitPath(curve.path);
    if (!readPropertyKeys(p["keys"], curve, error, clip.name + "/" + curve.path + "." + name)) return false;
    clip.properties.push_back(std::move(curve));
  }
  return true;
}

bool readClip(const JsonValue& j, AnimationClip& clip, std::string& error) {
  if (!j.isObject()) return error = "a clip must be an object", false;
  if (!j["name"].readOptional(clip.name, &error)) return false;
  if (clip.name.empty()) return error = "a clip needs a name", false;
  if (!j["length"].readOptional(clip.length, &error) || !j["loop"].readOptional(clip.loop, &error)) return false;
  if (!finite(clip.length) || clip.length <= 0.0f) return error = clip.name + ": length must be above 0", false;
  const JsonValue bones = j["bones"];
  if (bones.exists() && (!bones.isObject() || bones.size() > kMaxBones)) {
    return error = clip.name + ": bones must be an object of at most 64", false;
  }
  for (const auto& [path, curves] : bones.members()) {
    BoneCurve bone;
    bone.path = path;
    bone.pathParts = splitPath(path);
    if (!curves.isObject()) return error = clip.name + "/" + path + ": a bone holds rotation and position keys", false;
    if (curves.has("rotation") && !readKeys(curves["rotation"], bone.rotation, error, clip.name + "/" + path)) return false;
    if (curves.has("position") && !readKeys(curves["position"], bone.position, error, clip.name + "/" + path)) return false;
    clip.bones.push_back(std::move(bone));
  }
  if (!readProperties(j["properties"], clip, error)) return false;
  const JsonValue events = j["events"];
  if (events.exists() && (!events.isArray() || events.size() > kMaxEvents)) {
    return error = clip.name + ": events must be a list of at most 256", false;
  }
  for (const JsonValue& e : events.elements()) {
    AnimationEvent event;
    const auto time = e["time"].as<float>();
    if (!e.isObject() || !time) return error = clip.name + ": an event needs a time", false;
    event.time = *time;
    if (!e["handler"].readOptional(event.handler, &error)) return false;
    // An event exactly at the clip's length is allowed; playback has a case of its own for it in
    // clips that do not loop.
    if (!finite(event.time) || event.time < 0.0f || event.time > clip.length || event.handler.empty()) {
      return error = clip.name + ": an event needs a handler and a time within the clip", false;
    }
    clip.events.push_back(std::move(event));
  }
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return true;
}

}  // namespace

glm::vec3 SampleKeys(const std::vector<Keyframe>& keys, float t) {
  if (keys.empty()) return glm::vec3(0.0f);
  // These two exits also guard the search below: t now lies strictly between the first and last
  // key times, so `next` is neither begin nor end.
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key later than t. With keys 0: 35, 0.3: -35 and 0.6: 35, t = 0.15 picks the
  // key at 0.3, f is 0.5 and the result is 35 - 70 * 0.5 = 0.
  const auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const float span = b.time - a.time;
  const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * f;
}

glm::vec3 SampleProperty(const PropertyCurve& curve, float t) {
  if (!curve.property || !curve.property->discrete || curve.keys.empty()) return SampleKeys(curve.keys, t);
  // The key before the first later one holds. With keys 0: 0 and 0.5: 1, t = 0.49 gives 0 and t =
  // 0.5 already gives 1; before the first key, the first value applies.
  const auto next = std::upper_bound(curve.keys.begin(), curve.keys.end(), t,
                                     [](float v, const Keyframe& k) { return v < k.time; });
  return next == curve.keys.begin() ? next->value : (next - 1)->value;
}

Result<std::vector<std::shared_ptr<const AnimationClip>>> ParseAnimationClips(const std::string& jsonText) {
  const auto doc = ParseJson(jsonText);
  if (!doc || !doc->isObject()) return Error{"animation clips are not a JSON object"};
  const JsonValue clips = (*doc)["clips"];
  if (clips.exists() && (!clips.isArray() || clips.size() > kMaxClips)) return Error{"clips must be a list of at most 256"};
  std::vector<std::shared_ptr<const AnimationClip>> result;
  for (const JsonValue& c : clips.elements()) {
    auto clip = std::make_shared<AnimationClip>();
    std::string error;
    // One bad clip fails the whole document, and the clips read before it are discarded.
    if (!readClip(c, *clip, error)) return Error{error};
    result.push_back(std::move(clip));
  }
  return result;
}

}  // namespace cw
