/*
 * Sets up what the main menu shows in 3D: a camera, a block model and two turning figures, placed
 * by a tuning file read over built-in defaults. BuildMenuStage puts everything under one root
 * object and returns a MenuStage, a plain set of pointers to the figures. ShowShopFigure then uses
 * those pointers to decide which of the two figures is seen.
 */
#include "app/main_menu_stage.hpp"

#include "app/main_menu_names.hpp"
#include "game/block_model.hpp"
#include "game/character_model.hpp"
#include "game/main_menu_pers.hpp"
#include "game/tuning_file.hpp"
#include "game/turntable.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render/camera_component.hpp"
#include "world/object_names.hpp"

namespace cw {
namespace {

// The Turntable sits on the stand and not on the figure, so a body parented to the stand turns
// with it.
GameObject* buildStand(Engine& engine, const char* name, GameObject* parent, glm::vec3 position, glm::vec3 rotation,
                       float degreesPerSecond) {
  GameObject* stand = engine.CreateObject(name, parent);
  stand->transform().SetLocalPosition(position);
  stand->transform().SetLocalEulerAngles(rotation);
  stand->AddComponent<Turntable>()->degreesPerSecond = degreesPerSecond;
  return stand;
}

}  // namespace

MenuStageTuning LoadMenuStageTuning(const AssetStore& assets) {
  MenuStageTuning tuning;
  const TuningFile file(assets, MainMenuLayouts::StageTuning);
  // A key spelled differently here and in the file leaves its field at the default without
  // stopping the load.
  file.Read("cameraPosition", tuning.cameraPosition);
  file.Read("cameraRotation", tuning.cameraRotation);
  file.Read("cameraFieldOfView", tuning.cameraFieldOfView);
  file.Read("skyColor", tuning.skyColor);
  file.Read("stagePosition", tuning.stagePosition);
  file.Read("menuFigurePosition", tuning.menuFigurePosition);
  file.Read("menuFigureRotation", tuning.menuFigureRotation);
  file.Read("shopFigurePosition", tuning.shopFigurePosition);
  file.Read("shopFigureRotation", tuning.shopFigureRotation);
  file.Read("turnDegreesPerSecond", tuning.turnDegreesPerSecond);
  return tuning;
}

// The shop's whole stand is switched, but only the body of the menu figure, so the menu stand and
// its MainMenuPers stay active. Null pointers, as in a stage built without figures, are skipped.
void MenuStage::ShowShopFigure(bool shown) const {
  if (shopFigure) shopFigure->SetActive(shown);
  if (menuBody) menuBody->SetActive(!shown);
}

MenuStage BuildMenuStage(Engine& engine, const CharacterModelData* figures, int wornSkin) {
  const MenuStageTuning tuning = LoadMenuStageTuning(engine.assets());
  GameObject* root = engine.CreateObject(MainMenuObjects::Stage);

  GameObject* eye = engine.CreateObject(ObjectNames::MainCamera, root);
  eye->transform().SetLocalPosition(tuning.cameraPosition);
  eye->transform().SetLocalEulerAngles(tuning.cameraRotation);
  auto* camera = eye->AddComponent<CameraComponent>();
  camera->camera.fieldOfView = tuning.cameraFieldOfView;
  camera->camera.backgroundColor = glm::vec4(tuning.skyColor, 1.0f);

  // Only a parse error is logged here. Whether reading or parsing fails, the stage goes on without
  // the pedestal.
  if (auto text = engine.assets().ReadText(MainMenuLayouts::StageModel)) {
    if (auto model = ParseBlockModel(*text)) {
      BuildBlockModel(engine, *model, root)->transform().SetLocalPosition(tuning.stagePosition);
    } else {
      Log::Write(std::string(MainMenuLayouts::StageModel) + ": " + model.error());
    }
  }

  MenuStage stage;
  // The camera and the pedestal are already in place, so a menu without character data still has a
  // view.
  if (!figures) return stage;
  // A stand's position is where the figure's feet are; the body's offset is for the play capsule.
  const glm::vec3 feet = -figures->bodyOffset;
  stage.menuFigure = buildStand(engine, MainMenuObjects::MenuFigure, root, tuning.menuFigurePosition + feet,
                                tuning.menuFigureRotation, tuning.turnDegreesPerSecond);
  stage.menuBody = BuildCharacterModel(engine, *figures, stage.menuFigure, wornSkin);
  stage.menuFigure->AddComponent<MainMenuPers>()->skinsDisplay = stage.menuBody;

  stage.shopFigure = buildStand(engine, MainMenuObjects::ShopFigure, root, tuning.shopFigurePosition + feet,
                                tuning.shopFigureRotation, tuning.turnDegreesPerSecond);
  stage.shopBody = BuildCharacterModel(engine, *figures, stage.shopFigure, wornSkin);
  // The preview starts hidden and the menu body visible, the same state that ShowShopFigure(false)
  // restores.
  stage.shopFigure->SetActive(false);
  return stage;
}

}  // namespace cw
