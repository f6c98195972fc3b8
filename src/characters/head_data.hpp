#pragma once
// Names the head of a model so scene set-up can find it; nothing reads it at run time.
#include "platform/component.hpp"

namespace cw {

class GameObject;

class HeadData : public Component {
 public:
  GameObject* head = nullptr;
};

}  // namespace cw
