#pragma once
// The death flash and the checkpoint message of the play scene, with their sounds.
namespace cw {

class Engine;
class GameObject;
class PlayFeedback;

// Builds the layout ui/windows/play_feedback under parent and the feedback that drives it;
// null when the layout cannot be read.
PlayFeedback* BuildPlayFeedback(Engine& engine, GameObject* parent);

}  // namespace cw
