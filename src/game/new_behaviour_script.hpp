#pragma once
// A placeholder component some scene objects carry; it does nothing.
#include "platform/component.hpp"

namespace cw {

class NewBehaviourScript : public Component {};

}  // namespace cw
