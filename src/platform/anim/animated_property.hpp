#pragma once
// What an animation clip may drive besides a bone's pose: the properties that menu windows fade
// and scale by. A clip names them ("CanvasGroup.alpha"); one line in the table of
// animated_property.cpp adds another.
#include <string_view>

#include <glm/vec3.hpp>

namespace cw {

class GameObject;

struct AnimatedProperty {
  std::string_view name;
  int components = 1;  // numbers a key carries after its time: 1, or 3 for a vector
  // On/off: each key's value holds until the next key, and 0.5 or more is on.
  bool discrete = false;
  // Leaves the object alone when it lacks the component the property belongs to.
  void (*write)(GameObject& object, glm::vec3 value) = nullptr;
};

// nullptr for a name the table does not know.
const AnimatedProperty* FindAnimatedProperty(std::string_view name);

}  // namespace cw
