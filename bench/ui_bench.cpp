// The interface's per-frame cost with the on-screen control set up: building the draw list
// (layout, labels, clipping) and handling two fingers on the stick and the look pad. Both run
// every frame of a play scene, so they should stay in the tens of microseconds. A click on a
// menu button in a full scene must not cost more for every object the scene holds. A menu's
// list of 100 entries is laid out and drawn every frame it is open, and while it is dragged.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/content_size_fitter.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/onscreen_controls.hpp"
#include "platform/ui/rect_mask.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

struct ControlsScene {
  ControlsScene()
      : dataDir(std::filesystem::temp_directory_path() / "cubeworth-ui-bench"),
        engine(cw::EngineConfig{dataDir, CUBEWORTH_ASSET_DIR}) {
    cw::BuildOnScreenControls(engine);
    cw::UiSystem::Of(engine).font();
    // A scene's worth of other objects that the searches walk past.
    for (int i = 0; i < 200; ++i) engine.CreateObject("Chunk");
  }
  std::filesystem::path dataDir;
  cw::Engine engine;
};

void BM_OnScreenDrawList(benchmark::State& state) {
  ControlsScene scene;
  cw::UiSystem& ui = cw::UiSystem::Of(scene.engine);
  for (auto _ : state) benchmark::DoNotOptimize(ui.BuildDrawList({1920.0f, 1080.0f}).quads.size());
}
BENCHMARK(BM_OnScreenDrawList);

void BM_OnScreenInputTwoFingers(benchmark::State& state) {
  ControlsScene scene;
  cw::UiSystem& ui = cw::UiSystem::Of(scene.engine);
  float wobble = 0.0f;
  for (auto _ : state) {
    wobble = wobble > 20.0f ? 0.0f : wobble + 1.0f;
    cw::InputFrame frame = cw::InputFrame{}.Touch(0, {200.0f + wobble, 190.0f}).Touch(1, {900.0f, 400.0f + wobble});
    ui.ProcessInput(frame);
    benchmark::DoNotOptimize(frame.axes.size());
  }
}
BENCHMARK(BM_OnScreenInputTwoFingers);

// A menu of twelve labelled buttons over a scene of n drawable objects; one iteration is a
// press and a release over the last button, which is one click.
void BM_MenuClickAmongObjects(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / "cubeworth-ui-bench";
  cw::Engine engine(cw::EngineConfig{dataDir, CUBEWORTH_ASSET_DIR});
  for (int i = 0; i < state.range(0); ++i) {
    cw::GameObject* object = engine.CreateObject("Scenery", i % 10 ? nullptr : engine.CreateObject("Group"));
    object->AddComponent<cw::MeshFilter>();
    object->AddComponent<cw::MeshRenderer>();
  }
  cw::GameObject* menu = engine.CreateObject("Menu");
  menu->AddComponent<cw::Canvas>();
  int clicks = 0;
  for (int i = 0; i < 12; ++i) {
    cw::GameObject* item = engine.CreateObject("Item", menu);
    item->AddComponent<cw::RectTransform>()->Place({0, 0}, {0, 0}, {100, 50.0f * i}, {300, 40});
    item->AddComponent<cw::UiImage>();
    item->AddComponent<cw::Button>()->onClick.push_back([&clicks] { ++clicks; });
    cw::GameObject* label = engine.CreateObject("Label", item);
    label->AddComponent<cw::RectTransform>();
    label->AddComponent<cw::TextLabel>()->raycastTarget = false;
  }
  cw::UiSystem& ui = cw::UiSystem::Of(engine);
  for (auto _ : state) {
    cw::InputFrame press = cw::InputFrame{}.SetMousePosition({250, 570}).HoldMouseButton(0);
    ui.ProcessInput(press);
    cw::InputFrame release = cw::InputFrame{}.SetMousePosition({250, 570});
    ui.ProcessInput(release);
  }
  if (clicks != static_cast<int>(state.iterations())) state.SkipWithError("the presses did not click");
}
BENCHMARK(BM_MenuClickAmongObjects)->Arg(100)->Arg(2000);

// A list of 100 entries (a picture, a button and a label each) in a scroll view that shows
// about ten: what the created-level and downloaded-level lists are.
struct ScrollListScene {
  ScrollListScene()
      : dataDir(std::filesystem::temp_directory_path() / "cubeworth-ui-bench"),
        engine(cw::EngineConfig{dataDir, CUBEWORTH_ASSET_DIR}) {
    cw::GameObject* menu = engine.CreateObject("Menu");
    menu->AddComponent<cw::Canvas>();
    cw::GameObject* view = engine.CreateObject("Scroll View", menu);
    view->AddComponent<cw::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 500});
    view->AddComponent<cw::UiImage>();
    scroll = view->AddComponent<cw::ScrollRect>();
    cw::GameObject* viewport = engine.CreateObject("Viewport", view);
    scroll->viewport = viewport->AddComponent<cw::RectTransform>();
    scroll->viewport->Stretch(4.0f);
    viewport->AddComponent<cw::RectMask>();
    cw::GameObject* content = engine.CreateObject("Content", viewport);
    scroll->content = content->AddComponent<cw::RectTransform>();
    scroll->content->anchorMin = {0, 1};
    scroll->content->anchorMax = {1, 1};
    scroll->content->pivot = {0.5f, 1};
    auto* column = content->AddComponent<cw::VerticalLayoutGroup>();
    column->spacing = 4;
    column->childControlWidth = column->childForceExpandWidth = true;
    content->AddComponent<cw::ContentSizeFitter>()->verticalFit = cw::ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 100; ++i) {
      cw::GameObject* row = engine.CreateObject("Level", content);
      row->AddComponent<cw::RectTransform>()->sizeDelta = {0, 44};
      row->AddComponent<cw::UiImage>();
      row->AddComponent<cw::Button>();
      cw::GameObject* label = engine.CreateObject("Label", row);
      label->AddComponent<cw::RectTransform>()->Stretch(6.0f);
      label->AddComponent<cw::TextLabel>()->text = "Created level " + std::to_string(i + 1);
    }
    cw::UiSystem::Of(engine).font();
  }
  std::filesystem::path dataDir;
  cw::Engine engine;
  cw::ScrollRect* scroll = nullptr;
};

// One frame's drawing of the open list: the layout pass and the draw list.
void BM_ScrollList100Draw(benchmark::State& state) {
  ScrollListScene scene;
  cw::UiSystem& ui = cw::UiSystem::Of(scene.engine);
  for (auto _ : state) benchmark::DoNotOptimize(ui.BuildDrawList({1920.0f, 1080.0f}).quads.size());
}
BENCHMARK(BM_ScrollList100Draw);

// A finger dragging the list: its input (layout pass, hit test, scroll) and the draw that follows.
void BM_ScrollList100Drag(benchmark::State& state) {
  ScrollListScene scene;
  cw::UiSystem& ui = cw::UiSystem::Of(scene.engine);
  // The headless screen: 1280 x 720, where the view spans y 110..610. The finger has taken
  // the list before the timing starts.
  float y = 200.0f;
  float step = 7.0f;
  for (float at : {200.0f, 240.0f}) {
    cw::InputFrame frame = cw::InputFrame{}.Touch(0, {640.0f, at});
    ui.ProcessInput(frame);
  }
  for (auto _ : state) {
    if (y > 500.0f || y < 200.0f) step = -step;
    y += step;
    cw::InputFrame frame = cw::InputFrame{}.Touch(0, {640.0f, y});
    ui.ProcessInput(frame);
    benchmark::DoNotOptimize(ui.BuildDrawList().quads.size());
  }
  if (!scene.scroll->dragging()) state.SkipWithError("the finger never took the list");
}
BENCHMARK(BM_ScrollList100Drag);

}  // namespace
