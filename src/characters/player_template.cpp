/*
 * Assembles the player object in code and fills its values from tuning/player. BuildPlayer reads
 * the capsule, camera and look-at values itself, creates the root with its mover and audio source,
 * hangs the model, camera, look-at point and finish overlay under it, and then adds the
 * controller. ApplyPlayerTuning loads the file again for the controller's own fields. The links to
 * the children and the sound clips are filled in after that.
 */
#include "characters/player_template.hpp"

#include <nlohmann/json.hpp>

#include "characters/first_person_controller.hpp"
#include "characters/look_at_point_pos.hpp"
#include "game/character_model.hpp"
#include "game/game_manager.hpp"
#include "platform/audio/audio_clip.hpp"
#include "game/scene_names.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/render/camera_component.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text_label.hpp"

namespace cw {
namespace {

using nlohmann::json;

// Parsing is told not to throw, so bad JSON comes back as a discarded value. That, a missing file
// and a top level that is not an object all end in an empty object, with which each read below
// changes nothing.
json loadTuning(Engine& engine) {
  auto text = engine.assets().ReadText("tuning/player");
  json doc = text ? json::parse(*text, nullptr, false) : json();
  if (!doc.is_object()) {
    Log::Write("tuning/player is missing or damaged; the character keeps its built-in values");
    return json::object();
  }
  return doc;
}

// The type of the field picks the overload. Whole numbers count too, so 5 is read as 5.0, while
// the string "5" is ignored.
void read(const json& doc, const char* key, float& field) {
  if (doc.contains(key) && doc[key].is_number()) field = doc[key].get<float>();
}

// Accepts only true or false; a 0 or 1 in the file leaves the field alone.
void read(const json& doc, const char* key, bool& field) {
  if (doc.contains(key) && doc[key].is_boolean()) field = doc[key].get<bool>();
}

// The array must have exactly three entries, but each is checked by itself: [0, "a", -3] sets x
// and z and keeps the old y.
void read(const json& doc, const char* key, glm::vec3& field) {
  if (!doc.contains(key) || !doc[key].is_array() || doc[key].size() != 3) return;
  for (int i = 0; i < 3; ++i) {
    if (doc[key][i].is_number()) field[i] = doc[key][i].get<float>();
  }
}

}  // namespace

// A key that is absent leaves the controller's present value, not its default, so applying the
// tuning again does not undo earlier changes.
void ApplyPlayerTuning(Engine& engine, FirstPersonController& c) {
  const json doc = loadTuning(engine);
  read(doc, "m_WalkSpeed", c.m_WalkSpeed);
  read(doc, "m_RunSpeed", c.m_RunSpeed);
  read(doc, "m_RunstepLenghten", c.m_RunstepLenghten);
  read(doc, "m_JumpSpeed", c.m_JumpSpeed);
  read(doc, "pushPower", c.pushPower);
  read(doc, "pushOffset", c.pushOffset);
  read(doc, "trampolinePowerDivider", c.trampolinePowerDivider);
  read(doc, "boostJump", c.boostJump);
  read(doc, "m_StickToGroundForce", c.m_StickToGroundForce);
  read(doc, "m_GravityMultiplier", c.m_GravityMultiplier);
  read(doc, "m_StepInterval", c.m_StepInterval);
  read(doc, "thirdPersonCamOffset", c.thirdPersonCamOffset);
  read(doc, "firstPersonCamOffset", c.firstPersonCamOffset);
  read(doc, "thirdPersonMode", c.thirdPersonMode);
  read(doc, "timeRespawn", c.timeRespawn);
}

GameObject* BuildPlayer(Engine& engine) {
  const json doc = loadTuning(engine);
  // These fallbacks hold for each key the file lacks.
  float radius = 0.5f, height = 2.0f, cameraHeight = 0.8f, lookHeight = 0.8f, fov = 70.0f;
  read(doc, "capsuleRadius", radius);
  read(doc, "capsuleHeight", height);
  read(doc, "cameraHeight", cameraHeight);
  read(doc, "lookAtPointHeight", lookHeight);
  read(doc, "fieldOfView", fov);

  GameObject* root = engine.CreateObject(ObjectNames::Player);
  root->SetTag(ObjectNames::Player);
  auto* mover = root->AddComponent<CharacterController>();
  mover->radius = radius;
  mover->height = height;
  root->AddComponent<AudioSource>();

  // The model's feet sit at the capsule's bottom.
  const GameManager* gm = GameManager::Instance();
  // Without a game manager the first skin index, 0, is used. The result may be null, hence the
  // checks on body here and at the end.
  GameObject* body = BuildCharacterModel(engine, root, gm ? gm->setSkinIndex : 0);
  if (body) body->transform().SetLocalPosition(glm::vec3(0.0f, -height / 2.0f, 0.0f));

  GameObject* eye = engine.CreateObject(ObjectNames::MainCamera, root);
  // Heights count from the capsule's centre, so 0.8 on a capsule 2 high puts the eye 1.8 above the
  // feet.
  eye->transform().SetLocalPosition(glm::vec3(0.0f, cameraHeight, 0.0f));
  auto* camera = eye->AddComponent<CameraComponent>();
  camera->camera.fieldOfView = fov;

  GameObject* look = engine.CreateObject("LookAtPoint", root);
  // The height goes into the component because its Update overwrites the local position; setting
  // it on the transform would not last.
  look->AddComponent<LookAtPointPos>()->posY = lookHeight;

  // Until the finish window exists, reaching the finish shows a plain overlay.
  GameObject* finish = engine.CreateObject("FinishScreen", root);
  finish->AddComponent<Canvas>()->sortOrder = 10;
  GameObject* title = engine.CreateObject("Text", finish);
  title->AddComponent<RectTransform>()->Stretch();
  auto* label = title->AddComponent<TextLabel>();
  label->text = "Finish";
  label->fontSize = 120.0f;
  label->alignment = TextAnchor::MiddleCenter;
  label->color = glm::vec4(1.0f, 0.85f, 0.2f, 1.0f);
  // Starts hidden; the controller gets the object through finishScreen.
  finish->SetActive(false);

  auto* controller = root->AddComponent<FirstPersonController>();
  ApplyPlayerTuning(engine, *controller);
  controller->m_Camera = camera;
  controller->lookAtPoint = look;
  controller->finishScreen = finish;
  controller->body = body;
  for (const std::string name : {"footstep_1", "footstep_2", "footstep_3", "footstep_4"}) {
    // Clips that fail to load are left out, so the list holds no nulls. PlayFootStepAudio needs
    // two, so with a single clip loaded the steps are silent.
    if (auto clip = LoadAudioClip(engine.assets(), "sounds/" + name)) controller->m_FootstepSounds.push_back(clip);
  }
  // Either of these may be null; PlayClip and PlayLandingSound check before playing.
  controller->m_JumpSound = LoadAudioClip(engine.assets(), "sounds/jump");
  controller->m_LandSound = LoadAudioClip(engine.assets(), "sounds/land");
  // In first person the camera sits at the model's head, so the body is hidden. This has to follow
  // ApplyPlayerTuning, which can change thirdPersonMode.
  if (body) body->SetActive(controller->thirdPersonMode);
  return root;
}

}  // namespace cw
