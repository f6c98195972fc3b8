/*
 * Assembles the player from a tuning file: capsule, shadow, character model, camera, look point,
 * finish window and sounds. The parts are made first, and the FirstPersonController then receives
 * its tuning and the pointers to them. The level bar is the exception: it is looked up in the
 * scene and not built here, so it must already exist to be linked.
 */
#include "app/player_template.hpp"

#include "app/finish_window.hpp"
#include "app/play_feedback_view.hpp"
#include "characters/first_person_controller.hpp"
#include "characters/look_at_point_pos.hpp"
#include "game/character_model.hpp"
#include "game/game_manager.hpp"
#include "game/level_hud.hpp"
#include "game/look_tuning.hpp"
#include "game/tuning_file.hpp"
#include "world/object_names.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/render/blob_shadow.hpp"
#include "platform/render/camera_component.hpp"

namespace cw {
namespace {

constexpr const char* kPlayerTuning = "tuning/player";

}  // namespace

// Reads movement and camera values straight into the controller's fields. The keys match the field
// names letter for letter, so renaming a field must leave its key alone or change the file with
// it. A value the file lacks keeps what the controller already had.
void ApplyPlayerTuning(const TuningFile& doc, FirstPersonController& c) {
  doc.Read("m_WalkSpeed", c.m_WalkSpeed);
  doc.Read("m_RunSpeed", c.m_RunSpeed);
  doc.Read("m_RunstepLenghten", c.m_RunstepLenghten);
  doc.Read("m_JumpSpeed", c.m_JumpSpeed);
  doc.Read("pushPower", c.pushPower);
  doc.Read("pushOffset", c.pushOffset);
  doc.Read("trampolinePowerDivider", c.trampolinePowerDivider);
  doc.Read("boostJump", c.boostJump);
  doc.Read("m_StickToGroundForce", c.m_StickToGroundForce);
  doc.Read("m_GravityMultiplier", c.m_GravityMultiplier);
  doc.Read("m_StepInterval", c.m_StepInterval);
  doc.Read("thirdPersonCamOffset", c.thirdPersonCamOffset);
  doc.Read("firstPersonCamOffset", c.firstPersonCamOffset);
  doc.Read("thirdPersonMode", c.thirdPersonMode);
  doc.Read("timeRespawn", c.timeRespawn);
}

GameObject* BuildPlayer(Engine& engine) {
  const TuningFile doc(engine.assets(), kPlayerTuning);
  // Fallbacks for keys the file lacks. They give a capsule 2 units high, reaching 1 above and 1
  // below the root, with the camera 0.8 above the root.
  float radius = 0.5f, height = 2.0f, cameraHeight = 0.8f, lookHeight = 0.8f, fov = 70.0f;
  doc.Read("capsuleRadius", radius);
  doc.Read("capsuleHeight", height);
  doc.Read("cameraHeight", cameraHeight);
  doc.Read("lookAtPointHeight", lookHeight);
  doc.Read("fieldOfView", fov);

  GameObject* root = engine.CreateObject(ObjectNames::Player);
  root->SetTag(ObjectNames::Player);
  auto* mover = root->AddComponent<CharacterController>();
  mover->radius = radius;
  mover->height = height;
  root->AddComponent<AudioSource>();
  // A shadow under the feet, so a landing can be judged from the air.
  const LookTuning looks = LoadLookTuning(engine.assets());
  auto* shadow = root->AddComponent<BlobShadow>();
  // The root lies at the middle of the capsule, so the feet are half the height below it: -1 for a
  // height of 2.
  shadow->foot = glm::vec3(0.0f, -height / 2.0f, 0.0f);
  shadow->radius = radius * looks.shadowRadiusScale;
  shadow->opacity = looks.shadowOpacity;
  shadow->fadeHeight = looks.shadowFadeHeight;
  shadow->spread = looks.shadowSpread;

  // The model's feet sit at the capsule's bottom.
  const GameManager* gm = GameManager::Instance(engine);
  // Without a GameManager the skin at index 0 is worn. The body can come back null, so it is
  // tested wherever it is used directly below.
  GameObject* body = BuildCharacterModel(engine, root, gm ? gm->setSkinIndex : 0);
  if (body) body->transform().SetLocalPosition(glm::vec3(0.0f, -height / 2.0f, 0.0f));

  GameObject* eye = engine.CreateObject(ObjectNames::MainCamera, root);
  eye->transform().SetLocalPosition(glm::vec3(0.0f, cameraHeight, 0.0f));
  auto* camera = eye->AddComponent<CameraComponent>();
  camera->camera.fieldOfView = fov;

  GameObject* look = engine.CreateObject("LookAtPoint", root);
  look->AddComponent<LookAtPointPos>()->posY = lookHeight;

  // Reaching the finish shows the finish window with the coins earned.
  const FinishWindowParts finish = BuildFinishWindow(engine, root);

  auto* controller = root->AddComponent<FirstPersonController>();
  ApplyPlayerTuning(doc, *controller);
  controller->m_Camera = camera;
  controller->lookAtPoint = look;
  controller->finishScreen = finish.window;
  controller->addingCash = finish.coinText;
  controller->body = body;
  // The scene's level bar shows the title the world refreshes at each level start.
  if (auto* hud = engine.FindObjectOfType<LevelHud>()) controller->gamePlay = hud->gameObject();
  // A clip that cannot be loaded is left out, so the list may hold fewer than four sounds, or
  // none, but never a null entry.
  for (const std::string name : {"footstep_1", "footstep_2", "footstep_3", "footstep_4"}) {
    if (auto clip = LoadAudioClip(engine.assets(), "sounds/" + name)) controller->m_FootstepSounds.push_back(clip);
  }
  controller->m_JumpSound = LoadAudioClip(engine.assets(), "sounds/jump");
  controller->m_LandSound = LoadAudioClip(engine.assets(), "sounds/land");
  controller->feedback = BuildPlayFeedback(engine, root);
  // Has to follow ApplyPlayerTuning, which may change thirdPersonMode. In first person the body
  // starts inactive, so the camera on the same root does not show it.
  if (body) body->SetActive(controller->thirdPersonMode);
  return root;
}

}  // namespace cw
