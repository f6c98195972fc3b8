#pragma once
// An engine with the game's assets and small builders for interface trees, for the interface tests.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/temp_dir.hpp"

namespace cw::test {

class UiTest : public ::testing::Test {
 protected:
  // The headless screen is 1280 x 720, the canvases' reference size: one unit is one pixel.
  GameObject* canvas(int sortOrder = 0) {
    GameObject* object = engine.CreateObject("Canvas");
    object->AddComponent<Canvas>()->sortOrder = sortOrder;
    return object;
  }
  // A hit-testable picture at a fixed place, by its bottom-left corner.
  GameObject* box(GameObject* parent, glm::vec2 corner, glm::vec2 size, std::string name = "Box") {
    GameObject* object = engine.CreateObject(std::move(name), parent);
    object->AddComponent<RectTransform>()->Place({0.0f, 0.0f}, {0.0f, 0.0f}, corner, size);
    object->AddComponent<UiImage>();
    return object;
  }
  void step(const InputFrame& frame = {}) { engine.Step(1.0f / 60.0f, frame); }
  static InputFrame mouseAt(glm::vec2 at) { return InputFrame{}.SetMousePosition(at).HoldMouseButton(0); }
  static InputFrame touchAt(int id, glm::vec2 at) { return InputFrame{}.Touch(id, at); }
  UiSystem& ui() { return UiSystem::Of(engine); }

  TempDir dir;
  Engine engine{EngineConfig{dir.path(), CUBEWORTH_ASSET_DIR}};
};

}  // namespace cw::test
