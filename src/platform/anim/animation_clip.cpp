#include "platform/anim/animation_clip.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace cw {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxClips = 256;
constexpr std::size_t kMaxBones = 64;
constexpr std::size_t kMaxKeys = 1024;
constexpr std::size_t kMaxEvents = 256;

bool finite(float v) { return std::isfinite(v); }

bool readKeys(const json& j, std::vector<Keyframe>& keys, std::string& error, const std::string& where) {
  if (!j.is_array() || j.size() > kMaxKeys) return error = where + ": keys must be a list of at most 1024", false;
  for (const json& k : j) {
    if (!k.is_array() || k.size() != 4) return error = where + ": a key is [time, x, y, z]", false;
    Keyframe key;
    for (int i = 0; i < 4; ++i) {
      if (!k[i].is_number()) return error = where + ": a key is [time, x, y, z]", false;
    }
    key.time = k[0].get<float>();
    key.value = {k[1].get<float>(), k[2].get<float>(), k[3].get<float>()};
    if (!finite(key.time) || key.time < 0.0f || !finite(key.value.x) || !finite(key.value.y) || !finite(key.value.z)) {
      return error = where + ": key values must be finite and times not negative", false;
    }
    keys.push_back(key);
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  return true;
}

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

bool readClip(const json& j, AnimationClip& clip, std::string& error) {
  if (!j.is_object()) return error = "a clip must be an object", false;
  clip.name = j.value("name", std::string());
  if (clip.name.empty()) return error = "a clip needs a name", false;
  clip.length = j.value("length", 1.0f);
  clip.loop = j.value("loop", false);
  if (!finite(clip.length) || clip.length <= 0.0f) return error = clip.name + ": length must be above 0", false;
  const json bones = j.value("bones", json::object());
  if (!bones.is_object() || bones.size() > kMaxBones) return error = clip.name + ": bones must be an object of at most 64", false;
  for (const auto& [path, curves] : bones.items()) {
    BoneCurve bone;
    bone.path = path;
    bone.pathParts = splitPath(path);
    if (!curves.is_object()) return error = clip.name + "/" + path + ": a bone holds rotation and position keys", false;
    if (curves.contains("rotation") && !readKeys(curves["rotation"], bone.rotation, error, clip.name + "/" + path)) return false;
    if (curves.contains("position") && !readKeys(curves["position"], bone.position, error, clip.name + "/" + path)) return false;
    clip.bones.push_back(std::move(bone));
  }
  const json events = j.value("events", json::array());
  if (!events.is_array() || events.size() > kMaxEvents) return error = clip.name + ": events must be a list of at most 256", false;
  for (const json& e : events) {
    AnimationEvent event;
    if (!e.is_object() || !e.contains("time") || !e["time"].is_number()) return error = clip.name + ": an event needs a time", false;
    event.time = e["time"].get<float>();
    event.handler = e.value("handler", std::string());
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
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  const auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const float span = b.time - a.time;
  const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * f;
}

Result<std::vector<std::shared_ptr<const AnimationClip>>> ParseAnimationClips(const std::string& jsonText) {
  const json doc = json::parse(jsonText, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return Error{"animation clips are not a JSON object"};
  std::vector<std::shared_ptr<const AnimationClip>> result;
  try {
    const json clips = doc.value("clips", json::array());
    if (!clips.is_array() || clips.size() > kMaxClips) return Error{"clips must be a list of at most 256"};
    for (const json& c : clips) {
      auto clip = std::make_shared<AnimationClip>();
      std::string error;
      if (!readClip(c, *clip, error)) return Error{error};
      result.push_back(std::move(clip));
    }
  } catch (const json::exception& e) {
    return Error{std::string("animation clips have a value of the wrong type: ") + e.what()};
  }
  return result;
}

}  // namespace cw
