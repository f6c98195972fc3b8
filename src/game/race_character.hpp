#pragma once
// What a multiplayer match reads and writes on the play character of each player's copy: the
// flags its state stream carries, the start permission, the network animation and the skin's
// animator. The play character implements it; the match's network twin drives it.
#include <glm/vec3.hpp>

namespace cw {

class Animator;
class GameObject;
class PlayerSync;

// The character's part of the state stream, in stream order.
struct RaceCharacterState {
  glm::vec3 moveDir{0.0f};
  bool respawn = false;
  bool dead = false;
  bool walking = true;
  bool jumping = false;
  bool previouslyGrounded = false;
  bool ready = false;
};

class RaceCharacter {
 public:
  virtual ~RaceCharacter() = default;

  virtual RaceCharacterState raceState() const = 0;
  // On another player's copy: what its owner reported.
  virtual void SetRaceState(const RaceCharacterState& state) = 0;
  // The local player may move (the race started); cleared when the world deactivates it.
  virtual void SetResolution(bool mayMove) = 0;
  virtual bool resolutionGranted() const = 0;
  // willingness: the world is loaded and the character active.
  virtual bool ready() const = 0;
  virtual void PlayNetAnimation(int animationId) = 0;
  virtual void UseAnimator(Animator* animator) = 0;
  virtual void AttachTwin(PlayerSync* twin) = 0;
  virtual GameObject* cameraObject() const = 0;
  virtual void ClearDead() = 0;

 protected:
  RaceCharacter() = default;
  RaceCharacter(const RaceCharacter&) = default;
  RaceCharacter& operator=(const RaceCharacter&) = default;
};

}  // namespace cw
