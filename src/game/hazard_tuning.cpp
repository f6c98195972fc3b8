#include "game/hazard_tuning.hpp"

#include <nlohmann/json.hpp>

#include "platform/log.hpp"

namespace cw {

HazardTuning LoadHazardTuning(const AssetStore& assets) {
  HazardTuning tuning;
  auto text = assets.ReadText("tuning/hazards.json");
  auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!doc.is_object()) {
    Log::Write("tuning/hazards is missing or damaged; using built-in hazard values");
    return tuning;
  }
  auto readFloat = [&](const char* key, float& field) {
    if (doc.contains(key) && doc[key].is_number()) field = doc[key].get<float>();
  };
  auto readBool = [&](const char* key, bool& field) {
    if (doc.contains(key) && doc[key].is_boolean()) field = doc[key].get<bool>();
  };
  readFloat("arrowSpeed", tuning.arrowSpeed);
  readFloat("arrowInterval", tuning.arrowInterval);
  readFloat("lavaScrollSpeed", tuning.lavaScrollSpeed);
  readBool("lavaScrollX", tuning.lavaScrollX);
  readBool("lavaScrollY", tuning.lavaScrollY);
  return tuning;
}

}  // namespace cw
