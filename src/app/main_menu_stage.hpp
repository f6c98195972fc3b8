#pragma once
// The main menu's 3D stage: the camera "Main Camera", a block pedestal, the menu figure wearing
// the selected skin (MainMenuPers, Turntable) and the shop's turning preview figure, shown only
// while the shop is open. Places and angles come from assets/tuning/menu.json.
#include <glm/vec3.hpp>

namespace cw {

class AssetStore;
class Engine;
class GameObject;
struct CharacterModelData;

struct MenuStageTuning {
  glm::vec3 cameraPosition{0.0f, 1.5f, 6.0f};
  glm::vec3 cameraRotation{0.0f, 180.0f, 0.0f};
  float cameraFieldOfView = 40.0f;
  glm::vec3 skyColor{0.47f, 0.71f, 0.93f};
  glm::vec3 stagePosition{0.0f};
  glm::vec3 menuFigurePosition{0.0f};
  glm::vec3 menuFigureRotation{0.0f};
  glm::vec3 shopFigurePosition{0.0f};
  glm::vec3 shopFigureRotation{0.0f};
  float turnDegreesPerSecond = 30.0f;
};

// Missing or bad values keep the defaults above.
MenuStageTuning LoadMenuStageTuning(const AssetStore& assets);

struct MenuStage {
  GameObject* menuFigure = nullptr;  // the stand with MainMenuPers; its child "Body" holds the skins
  GameObject* menuBody = nullptr;
  GameObject* shopFigure = nullptr;  // the stand of the shop's preview
  GameObject* shopBody = nullptr;    // the Shop's skinsDisplay

  // While the shop is open its preview stands on the stage instead of the menu figure, which
  // keeps following the chosen skin out of sight.
  void ShowShopFigure(bool shown) const;
};

// Figures are left out (nullptr) when the character data cannot be read.
MenuStage BuildMenuStage(Engine& engine, const CharacterModelData* figures, int wornSkin);

}  // namespace cw
