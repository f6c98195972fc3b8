#pragma once
// The editor's character. It moves with its own voxel physics (walk, sprint, jump, fly), casts a
// cursor along the view to the first solid block, and places and removes blocks and scenery
// there. Outside editing mode it probes the chunk colliders instead and dies on fatal blocks.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "editor/edit_history.hpp"
#include "game/arrow_target.hpp"
#include "platform/component.hpp"
#include "platform/render/material.hpp"
#include "world/world_character.hpp"

namespace cw {

class AssetStore;
class CameraComponent;
class World;

class Player : public Component, public WorldCharacter, public ArrowTarget {
 public:
  bool isGrounded = false;
  bool isSprinting = false;
  bool scenerySelected = false;
  bool selectStartPoint = false;
  bool hisDead = false;
  bool modeCreative = false;
  bool hitReaction = true;
  bool fly = false;
  bool thirdPerson = false;
  std::shared_ptr<Material> material;  // the see-through look of the scenery preview
  GameObject* cam = nullptr;
  GameObject* body = nullptr;  // the figure, shown in the third-person view
  World* world = nullptr;

  float walkSpeed = 5.0f;
  float sprintSpeed = 10.0f;
  float jumpForce = 5.0f;
  float gravity = -9.8f;
  float pushPower = 100.0f;
  float pushOffset = -1.0f;
  float checkDistanse = 0.1f;
  float playerWidth = 0.1f;
  std::uint8_t itemID = 0;

  float horizontal = 0.0f;
  float vertical = 0.0f;
  float mouseHorizontal = 0.0f;
  float mouseVertical = 0.0f;
  glm::vec3 velocity{0.0f};
  glm::vec3 pushDirection{0.0f};
  float verticalMomentum = 0.0f;
  bool jumpRequest = false;
  bool check = true;
  bool checkJumpChange = true;
  float rotateY = 0.0f;
  float push = 0.0f;
  float jumpForceDef = 5.0f;
  float up = 0.0f;

  GameObject* highlightBlock = nullptr;
  GameObject* placeBlock = nullptr;  // its first child shows the block "Create" would place
  float checkIncrement = 0.1f;
  float reach = 8.0f;
  std::uint8_t selectedBlockIndex = 1;
  std::string selectedSceneryIndex;  // template name of the chosen scenery object
  GameObject* silhouette = nullptr;
  GameObject* finishScreen = nullptr;
  GameObject* upButton = nullptr;
  GameObject* downButton = nullptr;
  GameObject* jumpButton = nullptr;
  GameObject* destroyButton = nullptr;
  GameObject* rotateButton = nullptr;
  glm::vec3 thirdPersonCamOffset{0.0f, 1.0f, -4.0f};
  glm::vec3 firstPersonCamOffset{0.0f, 1.8f, 0.0f};
  // Capsule of the physics probes outside editing mode.
  float capsuleHeight = 2.0f;

  // The blocks and scenery edited this session, for undo and redo.
  EditHistory history;

  // The camera's pitch in degrees, positive looking down; kept within straight up and down.
  float pitch = 0.0f;

  // The probes of the character's four sides: voxels in editing mode, chunk colliders outside.
  bool front() const;
  bool back() const;
  bool left() const;
  bool right() const;
  bool frontDeath() const;
  bool backDeath() const;
  bool leftDeath() const;
  bool rightDeath() const;
  bool BottomHazardCheck() const;
  bool TopHazardCheck(float upSpeed) const;

  // One physics step's displacement into `velocity` (dt seconds), with the blocking applied.
  void CalculateVelocity(float dt);
  float checkDownSpeed(float downSpeed);
  float checkUpSpeed(float upSpeed);

  // Casts the cursor from the camera and places or hides the two markers.
  void placeCursorBlock();
  bool cursorShown() const;
  // The cells the markers stand on (valid while the cursor is shown).
  glm::ivec3 highlightCell() const { return highlightCell_; }
  glm::ivec3 placeCell() const { return placeCell_; }
  // A block could go into the place marker's cell: there is one, and the body is not in it.
  bool placeCellFree() const;

  // The editing actions, as the buttons and the mouse trigger them.
  void Create();
  void Destroy();
  void Rotate();
  void Undo();
  void Redo();

  void DeathCheck();

  // What the world drives.
  bool hasDied() const override { return hisDead; }
  void ClearDeath() override { hisDead = false; }
  bool Activate(bool activate, bool start) override;
  void Freeze(bool frozen) override;
  void Place(glm::vec3 position) override;
  void Halt() override;
  GameObject* finishWindow() const override { return finishScreen; }
  LevelTitleDisplay* levelTitle() const override { return nullptr; }
  void ArmArrowHit() override { hitReaction = true; }

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnTriggerEnter(Collider* other) override;

 private:
  void GetPlayerInputs();
  void EditingActions();
  void UpdateButtons();
  void ThridPersonCameraBlock();
  void CamDistanceControl(glm::vec3 wallPos);
  void UpdatePreviewBlock();
  bool pressed(const char* button, int mouseButton = -1) const;
  bool solidAt(float x, float y, float z) const;
  bool fatalAt(float x, float y, float z) const;
  bool physicsSide(glm::vec3 direction) const;
  // Edits one voxel and records it for undo; false when nothing could be changed.
  bool SetBlock(glm::ivec3 cell, std::uint8_t id);
  GameObject* centreRayObject(float maxDistance) const;
  void RemoveScenery(GameObject* hit);
  void turnObject(GameObject* hit);
  bool bodyInCell(glm::ivec3 cell) const;

  bool cursorShown_ = false;
  glm::ivec3 highlightCell_{0};
  glm::ivec3 placeCell_{0};
  bool placeCellFound_ = false;
  float cursorDistance_ = 0.0f;
  int previewBlock_ = -1;
  bool frozen_ = false;
};

// The editor character's tuning from "tuning/editor_player"; missing values keep the defaults.
void ApplyEditorPlayerTuning(const AssetStore& assets, Player& player);

}  // namespace cw
