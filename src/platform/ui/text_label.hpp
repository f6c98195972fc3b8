#pragma once
// A text label of the interface. The words live here; the interface layer draws them.
#include <string>

#include <glm/vec4.hpp>

#include "platform/component.hpp"

namespace cw {

class TextLabel : public Component {
 public:
  std::string text;
  glm::vec4 color{1.0f};
  float fontSize = 24.0f;
};

}  // namespace cw
