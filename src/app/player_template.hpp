#pragma once
// The play character as the scenes create it: the object "Player" with its capsule mover,
// controller and sound source; child 0 "Body" (the skins), child 1 "Main Camera", child 2 the
// look-at point, child 3 the finish overlay. Tuning comes from "tuning/player".
namespace cw {

class Engine;
class GameObject;
class FirstPersonController;
class TuningFile;

inline constexpr const char* PLAYER_TEMPLATE = "Player";

GameObject* BuildPlayer(Engine& engine);
// Reads the character's tuning into the controller; missing values keep the defaults.
void ApplyPlayerTuning(const TuningFile& tuning, FirstPersonController& controller);

}  // namespace cw
