#include "platform/ui/onscreen_layout.hpp"

#include <nlohmann/json.hpp>

#include "platform/asset_store.hpp"
#include "platform/log.hpp"
#include "platform/ui/control_bindings.hpp"

namespace cw {
namespace {

using nlohmann::json;

// Every reader leaves the target alone unless the value has the right shape.
void read(const json& j, const char* key, float& out) {
  if (j.contains(key) && j[key].is_number()) out = j[key].get<float>();
}
void read(const json& j, const char* key, int& out) {
  if (j.contains(key) && j[key].is_number_integer()) out = j[key].get<int>();
}
void read(const json& j, const char* key, std::string& out) {
  if (j.contains(key) && j[key].is_string()) out = j[key].get<std::string>();
}
template <class V>
void read(const json& j, const char* key, V& out) {
  if (!j.contains(key) || !j[key].is_array() || j[key].size() != static_cast<std::size_t>(V::length())) return;
  V v;
  for (int i = 0; i < V::length(); ++i) {
    if (!j[key][static_cast<std::size_t>(i)].is_number()) return;
    v[i] = j[key][static_cast<std::size_t>(i)].get<float>();
  }
  out = v;
}

}  // namespace

OnScreenLayout OnScreenLayout::Defaults() {
  OnScreenLayout layout;
  layout.buttons = {
      {ControlNames::Jump, "Jump", {-130.0f, 140.0f}, 150.0f},
      {ControlNames::Sprint, "Sprint", {-300.0f, 100.0f}, 120.0f},
      {ControlNames::Dush, "Dush", {-150.0f, 310.0f}, 120.0f},
      {ControlNames::ThirdPerson, "View", {-80.0f, 640.0f}, 90.0f},
  };
  return layout;
}

OnScreenLayout OnScreenLayout::Load(const AssetStore& assets, const std::string& assetPath) {
  OnScreenLayout layout = Defaults();
  const auto text = assets.ReadText(assetPath);
  if (!text) return layout;
  const json root = json::parse(*text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    Log::Write("On-screen layout: " + assetPath + " is not a JSON object; using the defaults");
    return layout;
  }
  read(root, "sortOrder", layout.sortOrder);
  read(root, "joystickArea", layout.joystickArea);
  read(root, "joystickCentre", layout.joystickCentre);
  read(root, "joystickBaseSize", layout.joystickBaseSize);
  read(root, "joystickKnobSize", layout.joystickKnobSize);
  read(root, "joystickRadius", layout.joystickRadius);
  read(root, "lookPadArea", layout.lookPadArea);
  read(root, "labelSize", layout.labelSize);
  if (root.contains("buttons") && root["buttons"].is_array()) {
    for (const json& entry : root["buttons"]) {
      if (!entry.is_object()) continue;
      std::string name;
      read(entry, "name", name);
      for (ButtonPlace& place : layout.buttons) {
        if (name != place.name) continue;
        read(entry, "label", place.label);
        read(entry, "position", place.position);
        read(entry, "size", place.size);
      }
    }
  }
  return layout;
}

}  // namespace cw
