/*
 * Supplies the layout of the on-screen controls by starting from built-in defaults and overwriting
 * single fields with those found in a JSON asset. Since each field is read on its own, one bad
 * value costs only itself.
 */
#include "platform/ui/onscreen_layout.hpp"

#include "platform/asset_store.hpp"
#include "platform/json/json_value.hpp"
#include "platform/log.hpp"
#include "platform/ui/control_bindings.hpp"

namespace cw {
namespace {

// Leaves the target alone unless the value has the right shape.
template <class T>
void read(const JsonValue& j, const char* key, T& out) {
  // The current value is the fallback, so the target must hold its default before the call.
  out = j[key].as<T>().valueOr(out);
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

// A missing asset gives the defaults silently; text that does not parse to an object gives them
// with a log line.
OnScreenLayout OnScreenLayout::Load(const AssetStore& assets, const std::string& assetPath) {
  OnScreenLayout layout = Defaults();
  const auto text = assets.ReadText(assetPath);
  if (!text) return layout;
  const auto root = ParseJson(*text, assetPath);
  if (!root || !root->isObject()) {
    Log::Write("On-screen layout: " + assetPath + " is not a JSON object; using the defaults");
    return layout;
  }
  read(*root, "sortOrder", layout.sortOrder);
  read(*root, "joystickArea", layout.joystickArea);
  read(*root, "joystickCentre", layout.joystickCentre);
  read(*root, "joystickBaseSize", layout.joystickBaseSize);
  read(*root, "joystickKnobSize", layout.joystickKnobSize);
  read(*root, "joystickRadius", layout.joystickRadius);
  read(*root, "lookPadArea", layout.lookPadArea);
  read(*root, "labelSize", layout.labelSize);
  // Entries only adjust default buttons of the same name. An unknown name adds no button, a
  // default left out of the asset stays, and when a name is repeated the later entry wins field by
  // field.
  for (const JsonValue& entry : (*root)["buttons"].elements()) {
    if (!entry.isObject()) continue;
    std::string name;
    // An entry without a usable name keeps the empty string, which matches none of the default
    // buttons.
    read(entry, "name", name);
    for (ButtonPlace& place : layout.buttons) {
      if (name != place.name) continue;
      read(entry, "label", place.label);
      read(entry, "position", place.position);
      read(entry, "size", place.size);
    }
  }
  return layout;
}

}  // namespace cw
