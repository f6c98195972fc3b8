#include "game/loading_script.hpp"

#include "platform/engine.hpp"
#include "platform/ui/slider.hpp"
#include "world/world.hpp"

namespace cw {

void LoadingScript::Update() {
  const World* world = World::Instance(engine());
  if (!world || completing_) return;
  const int target = world->viewChunkCount();
  const int built = static_cast<int>(world->activeChunks.size());
  // The world builds its whole view at once; a count of 100 would never be reached with a
  // view distance of 3, so the panel waits for the view it actually holds.
  if (target > 0 && built >= target) {
    completing_ = true;
    StartCoroutine(Complete());
    return;
  }
  if (slider) slider->SetValue(target > 0 ? static_cast<float>(built) / static_cast<float>(target) : 0.0f);
}

Routine LoadingScript::Complete() {
  if (slider) slider->SetValue(1.0f);
  co_await WaitForSeconds{1.0f};
  completing_ = false;
  gameObject()->SetActive(false);
}

}  // namespace cw
