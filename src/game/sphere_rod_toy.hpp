#pragma once
// A small physics toy: dragging the pointer from one sphere to another joins them with a
// hinged rod; the space key drops the two boxes or puts them back where they started.
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/component.hpp"

namespace cw {

class CameraComponent;
class GameObject;
class Rigidbody;

class Game : public Component {
 public:
  CameraComponent* _camera = nullptr;
  glm::vec3 clickPosition{0.0f};
  GameObject* obj1 = nullptr;
  GameObject* obj2 = nullptr;
  // Template of a rod; its root gets the body and the two hinges.
  std::string cubeRes;
  Rigidbody* offKin1 = nullptr;
  Rigidbody* offKin2 = nullptr;
  bool click = false;
  glm::vec3 startPosBox1{0.0f};
  glm::vec3 startPosBox2{0.0f};
  glm::quat startRotBox1{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat startRotBox2{1.0f, 0.0f, 0.0f, 0.0f};

 protected:
  void Start() override;
  void Update() override;

 private:
  void pick(GameObject* hit);
  void joinWithRod();
  void toggleBoxes();

  bool pointerWasHeld_ = false;
};

}  // namespace cw
