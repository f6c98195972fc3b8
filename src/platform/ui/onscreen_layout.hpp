#pragma once
// Where the on-screen controls sit, in canvas units of the 1280 x 720 reference screen. Read
// from the asset "ui/onscreen_layout.json"; what is missing or malformed keeps these defaults.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace cw {

class AssetStore;

struct OnScreenLayout {
  struct ButtonPlace {
    std::string name;
    std::string label;
    glm::vec2 position{0.0f};  // of the button's centre from the screen's bottom-right corner
    float size = 120.0f;
  };
  int sortOrder = 100;
  glm::vec4 joystickArea{0.0f, 0.0f, 0.4f, 0.65f};  // anchors: min x, min y, max x, max y
  glm::vec2 joystickCentre{190.0f, 190.0f};         // from the bottom-left corner
  float joystickBaseSize = 240.0f;
  float joystickKnobSize = 110.0f;
  float joystickRadius = 80.0f;
  glm::vec4 lookPadArea{0.5f, 0.0f, 1.0f, 1.0f};
  float labelSize = 26.0f;
  std::vector<ButtonPlace> buttons;

  static OnScreenLayout Defaults();
  // The defaults overlaid with the asset; a log line when it is present but unreadable.
  static OnScreenLayout Load(const AssetStore& assets, const std::string& assetPath = "ui/onscreen_layout.json");
};

}  // namespace cw
