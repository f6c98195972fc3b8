/*
 * Ties the property names used in clips to the functions that write them to an object. The clip
 * parser looks a name up once and keeps the entry; the animator then calls its write function with
 * each sampled value.
 */
#include "platform/anim/animated_property.hpp"

#include "platform/game_object.hpp"
#include "platform/ui/canvas.hpp"

namespace cw {
namespace {

bool on(float value) { return value >= 0.5f; }

void writeGroupAlpha(GameObject& object, glm::vec3 value) {
  if (auto* group = object.GetComponent<CanvasGroup>()) group->alpha = value.x;
}
void writeGroupInteractable(GameObject& object, glm::vec3 value) {
  if (auto* group = object.GetComponent<CanvasGroup>()) group->interactable = on(value.x);
}
void writeGroupBlocksRaycasts(GameObject& object, glm::vec3 value) {
  if (auto* group = object.GetComponent<CanvasGroup>()) group->blocksRaycasts = on(value.x);
}
void writeLocalScale(GameObject& object, glm::vec3 value) { object.transform().SetLocalScale(value); }

// The second field sets the key length the parser demands: 1 means [time, value] and the writer
// reads only x, 3 means [time, x, y, z].
constexpr AnimatedProperty PROPERTIES[] = {
    {"CanvasGroup.alpha", 1, false, writeGroupAlpha},
    {"CanvasGroup.interactable", 1, true, writeGroupInteractable},
    {"CanvasGroup.blocksRaycasts", 1, true, writeGroupBlocksRaycasts},
    {"localScale", 3, false, writeLocalScale},
};

}  // namespace

// The result points into a table that lives as long as the program, so curves may keep it.
const AnimatedProperty* FindAnimatedProperty(std::string_view name) {
  for (const AnimatedProperty& p : PROPERTIES) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

}  // namespace cw
