#pragma once
// The finish window the play character carries, from its layout file, with the finish screen and
// its buttons bound.
namespace cw {

class Engine;
class GameObject;

struct FinishWindowParts {
  GameObject* window = nullptr;
  GameObject* coinText = nullptr;
};

// Built hidden under the character; empty parts when the layout builds nothing.
FinishWindowParts BuildFinishWindow(Engine& engine, GameObject* character);

}  // namespace cw
