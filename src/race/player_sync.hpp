#pragma once
// One player's character copy in the race: the owner writes the character's state into the
// service's state stream, every other client reads it and drives its copy of that player
// (position, rotation, move direction, animation, skin); the race controller moves a copy back
// on its owner's death or restart.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/component.hpp"
#include "platform/net/network_view.hpp"

namespace cw {

class RaceCharacter;

// The name of the other players' copies; only the local character is called "Player".
inline constexpr const char* REMOTE_PLAYER_NAME = "RemotePlayer";
class StartGamePanel;

// Animation codes of the state stream, shared with the doll mode.
namespace AnimationIds {
inline constexpr int IDLE = 0;
inline constexpr int RUN = 1;
inline constexpr int JUMP = 2;
inline constexpr int SPRINT = 3;
inline constexpr int RUN_BACK = 4;
}  // namespace AnimationIds

// The checkpoint (the eleventh value of the state stream) is sent only when it matters: in
// the next few samples after it changed, so that a lost sample or two cannot lose it, and once
// in a while for a copy that missed those (a player who rejoined). Samples without it carry ten
// values, and the reader keeps the checkpoint it has.
namespace CheckpointSending {
inline constexpr int REPEATS = 3;
// One sample a second at the service's 20 Hz.
inline constexpr int REFRESH_SAMPLES = 20;
}  // namespace CheckpointSending

// What AnimationControll decides from.
struct AnimationInputs {
  bool respawn = false;
  bool previouslyGrounded = false;
  bool walking = true;
  bool jumping = false;
  // The vertical and horizontal movement axes and the "Dush" button.
  float vertical = 0.0f;
  float horizontal = 0.0f;
  bool dush = false;
};

class PlayerSync : public Component, public StateObserver {
 public:
  glm::vec3 lastMoveDir{0.0f};
  glm::vec3 lastPosition{0.0f};
  glm::quat lastRotate{1.0f, 0.0f, 0.0f, 0.0f};
  RaceCharacter* personController = nullptr;
  NetworkView* replicaView = nullptr;
  GameObject* playerMenu = nullptr;
  GameObject* lookAtObject = nullptr;
  GameObject* body = nullptr;
  StartGamePanel* startGamePanel = nullptr;
  float speedRotate = 10.0f;
  int animationID = AnimationIds::IDLE;
  glm::vec3 checkPointSpawn{0.0f};
  float speedMove = 12.0f;

  // The next animation ID for the inputs, from the current one (kept in the air).
  static int ChooseAnimation(int current, const AnimationInputs& in);

  void StartGameMP();
  void AnimationControll();
  void FittingTransform();
  void ShowSkin();
  void PlayerDeath();
  void PlayerRestart();

  // The owner's actor number, 0 when the copy has no identity.
  int actorNumber() const;
  bool isMine() const;
  std::string nickname() const;
  // The owner's "Skin" property, 0 when it has none.
  int skinIndex() const;
  GameObject* finishWindow() const;

  void OnSerializeState(StateStream& stream) override;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void moveTo(glm::vec3 target);
  bool collisionOn() const;
  // The copy may take part in collisions here and now.
  bool mayCollide() const;
  void setCollision(bool on);
  void log(const std::string& what) const;

  bool started_ = false;
  // The checkpoint last written, and how many of the next samples must still carry it.
  glm::vec3 sentCheckpoint_{0.0f};
  int checkpointDue_ = CheckpointSending::REPEATS;
  int samplesSinceCheckpoint_ = 0;
};

}  // namespace cw
