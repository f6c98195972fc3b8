/*
 * Resets the whole local position on every Update, so a changed posY applies at the next one.
 */
#include "characters/look_at_point_pos.hpp"

#include "platform/transform.hpp"

namespace cw {

void LookAtPointPos::Update() { transform().SetLocalPosition(glm::vec3(0.0f, posY, 0.0f)); }

}  // namespace cw
