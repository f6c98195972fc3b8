/*
 * Loads the look settings over the defaults in the structs and works out the fog from them.
 * LoadLookTuning reads each section through read(), so a file may name only the values it changes.
 * At run time preset() picks the entry for a quality level, and FogFor combines it with the view
 * distance.
 */
#include "game/look_tuning.hpp"

#include <algorithm>

#include "platform/json/json_value.hpp"
#include "platform/log.hpp"

namespace cw {
namespace {

constexpr const char* kLookTuning = "tuning/look";
constexpr std::size_t kMaxPresets = 16;

// A missing key leaves the field alone, and a value of the wrong type falls back to what the field
// already holds.
template <class T>
void read(const JsonValue& value, T& field) {
  if (value.exists()) field = value.as<T>().valueOr(field);
}

void readSky(const JsonValue& j, Sky& sky) {
  read(j["zenith"], sky.zenithColor);
  read(j["horizon"], sky.horizonColor);
  read(j["ground"], sky.groundColor);
  read(j["sunColor"], sky.sunColor);
  read(j["sunSize"], sky.sunSize);
  read(j["glow"], sky.glow);
  read(j["glowPower"], sky.glowPower);
  read(j["gradientPower"], sky.gradientPower);
  read(j["groundBlend"], sky.groundBlend);
  // Set whichever keys were found, so a file without a sky section still shows the built-in sky.
  sky.enabled = true;
}

void readLight(const JsonValue& j, DirectionalLight& light) {
  read(j["direction"], light.direction);
  read(j["color"], light.color);
  read(j["ambientColor"], light.ambientColor);
  read(j["diffuse"], light.diffuse);
  const JsonValue faces = j["faceAmbient"];
  // A list of the wrong length is refused whole, while in one of the right length a bad number
  // keeps only its own face's default.
  if (faces.isArray() && faces.size() == light.faceAmbient.size()) {
    for (std::size_t i = 0; i < light.faceAmbient.size(); ++i) read(faces[i], light.faceAmbient[i]);
  } else if (faces.exists()) {
    Log::Write(std::string(kLookTuning) + ": faceAmbient needs six numbers in face order");
  }
}

}  // namespace

const LookPreset& LookTuning::preset(int qualityLevel) const {
  static const LookPreset fallback;
  // Must come before the clamp, whose upper bound would be -1 for an empty list.
  if (presets.empty()) return fallback;
  // With three presets, level -1 uses entry 0 and level 7 uses entry 2.
  return presets[static_cast<std::size_t>(std::clamp(qualityLevel, 0, static_cast<int>(presets.size()) - 1))];
}

Fog LookTuning::FogFor(int viewDistance, int qualityLevel, float chunkWidth) const {
  const LookPreset& p = preset(qualityLevel);
  Fog fog;
  fog.enabled = true;
  const float edge = static_cast<float>(std::max(viewDistance - 1, 0)) * chunkWidth;
  // With the default values, view distance 3 and chunks 16 wide, edge is 32, so the fog ends at
  // 30.5 and starts at 13.725. At view distance 1 the edge is 0 and fogMinEnd takes over, giving
  // 6.
  fog.end = std::max((edge - fogEdgeMargin) * std::clamp(p.fogReach, 0.1f, 1.0f), fogMinEnd);
  fog.start = fog.end * std::clamp(p.fogStart, 0.0f, 0.95f);
  return fog;
}

LookTuning LoadLookTuning(const AssetStore& assets) {
  LookTuning tuning;
  auto doc = ReadJsonAsset(assets, kLookTuning);
  if (!doc || !doc->isObject()) {
    Log::Write(std::string(kLookTuning) + " is missing or damaged; using built-in values");
    tuning.sky.enabled = true;
    return tuning;
  }
  const JsonValue& j = *doc;
  readSky(j["sky"], tuning.sky);
  readLight(j["sun"], tuning.light);
  const JsonValue fog = j["fog"];
  read(fog["edgeMargin"], tuning.fogEdgeMargin);
  read(fog["minEnd"], tuning.fogMinEnd);
  const JsonValue presets = j["presets"];
  if (presets.isArray() && presets.size() > 0 && presets.size() <= kMaxPresets) {
    // The list starts with one default preset, which would otherwise stay as level 0 and push the
    // file's entries up by one. A refused list never gets here and keeps that default.
    tuning.presets.clear();
    for (const JsonValue& p : presets.elements()) {
      LookPreset preset;
      read(p["fogStart"], preset.fogStart);
      read(p["fogReach"], preset.fogReach);
      read(p["pointLights"], preset.pointLights);
      tuning.presets.push_back(preset);
    }
  } else if (presets.exists()) {
    Log::Write(std::string(kLookTuning) + ": presets needs 1 to 16 entries");
  }
  const JsonValue shadow = j["shadow"];
  read(shadow["opacity"], tuning.shadowOpacity);
  read(shadow["fadeHeight"], tuning.shadowFadeHeight);
  read(shadow["spread"], tuning.shadowSpread);
  read(shadow["radiusScale"], tuning.shadowRadiusScale);
  return tuning;
}

}  // namespace cw
