/*
 * Drives one layout pass by handing the engine's registered controllers, phase by phase, a copy of
 * the caller's context that points to a freshly built index.
 */
#include "platform/ui/layout_controller.hpp"

#include "platform/engine.hpp"
#include "platform/ui/layout_index.hpp"

namespace cw {

void RunLayoutPass(Engine& engine, const LayoutContext& outer) {
  const std::vector<LayoutController*> controllers = engine.registry<LayoutController>();
  if (controllers.empty()) return;
  // Local to this call, so controllers must not keep the context's index pointer afterwards.
  const LayoutIndex index(engine);
  LayoutContext context = outer;
  context.index = &index;
  const auto run = [&](LayoutController::Phase phase, int axis) {
    for (LayoutController* c : controllers) {
      if (c->layoutPhase() == phase) c->ApplyLayout(axis, context);
    }
  };
  for (int axis = 0; axis < 2; ++axis) {
    run(LayoutController::Phase::Fit, axis);
    run(LayoutController::Phase::Arrange, axis);
  }
  run(LayoutController::Phase::Settle, -1);
}

}  // namespace cw
