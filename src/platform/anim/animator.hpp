#pragma once
// Plays the states of an AnimatorController on the object's child bones, and on the properties
// its clips animate (animated_property.hpp) of the object itself and of those below it.
//
// The pose is sampled and written to the bones' local transforms in Update (so the game's
// LateUpdate, e.g. a camera that follows a head, sees this frame's pose). Time advances by the
// frame's game time × `speed`. During a cross-fade the previous state keeps running and its pose
// is blended into the new one by transitionWeight(); only the new state sends events and sets
// properties. Events go to every AnimationEvents component on the animator's object, once each
// time playback passes them (every loop pass of a looping clip). With nothing played yet, the
// controller's default state starts with the animator.
#include <memory>
#include <string>
#include <string_view>
#include <map>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animator_controller.hpp"
#include "platform/component.hpp"

namespace cw {

class GameObject;

class Animator : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1.0f;
  // Follows the frames as they come rather than game time, so a menu still opens and closes
  // while the game stands paused (time scale 0).
  bool unscaledTime = false;

  // Switches to the state at once, from its beginning, also when it is the current state.
  // An unknown state is logged and changes nothing.
  void Play(std::string_view state);
  // Blends from the current pose into the state (from its beginning) over `seconds`;
  // 0 or less is Play.
  void CrossFade(std::string_view state, float seconds);
  void SetInteger(std::string_view name, int value);
  // 0 for a parameter never set.
  int GetInteger(std::string_view name) const;

  bool HasState(std::string_view state) const { return controller && controller->find(state); }
  // Empty before anything plays.
  const std::string& currentState() const { return current_.name; }
  // Time in the current state over its clip's length; the whole part counts completed loops.
  float normalizedTime() const;
  bool isInTransition() const { return previous_.clip != nullptr; }
  // Weight of the current state in the pose: rises from 0 to 1 over a cross-fade, else 1.
  float transitionWeight() const;

  // Moves playback on by `seconds` now, sends the events passed and writes the pose; 0 just
  // applies the pose of the moment.
  void Advance(float seconds);

 protected:
  void Start() override;
  void Update() override;

 private:
  struct Playing {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    double time = 0.0;
  };
  struct Pose {
    glm::vec3 position;
    glm::quat rotation;
  };

  bool enter(std::string_view state, Playing& into);
  void applyTransitions();
  void sendEvents(const AnimationClip& clip, double from, double to);
  void applyPose();
  GameObject* objectAt(const std::vector<std::string>& pathParts);
  GameObject* bone(const BoneCurve& curve);
  void applyProperties(const AnimationClip& clip, float t);
  const Pose& restOf(const BoneCurve& curve, GameObject& obj);

  Playing current_;
  Playing previous_;
  float fadeElapsed_ = 0.0f;
  float fadeLength_ = 0.0f;
  std::map<std::string, int, std::less<>> integers_;
  std::map<std::string, Pose, std::less<>> rest_;
};

}  // namespace cw
