// One frame of the renderer's CPU work on a built-in level at view distance 3, headless: the
// render system gathers the draw list from the scene (and culls it), then a device that does
// what the OpenGL device does on the CPU (plans the draw calls and works out the per-call
// uniforms: view-projection, model and normal matrices, colour, texture offset) without
// touching a GPU. The counters say how many items and calls the frame had.
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_inverse.hpp>

#include "app/scenes.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "platform/headless_runner.hpp"
#include "platform/log.hpp"
#include "platform/render/render_system.hpp"

#include "../tests/support/temp_dir.hpp"

namespace cw {
namespace {

class UniformDevice : public RenderDevice {
 public:
  struct Uniforms {
    glm::mat4 model;
    glm::mat3 normalMatrix;
    glm::vec4 color;
    glm::vec2 textureOffset;
    int opaque;
  };

  void Draw(const RenderFrame& frame) override {
    viewProjection = frame.camera.projectionMatrix() * frame.camera.worldToCameraMatrix();
    items = frame.items.size();
    calls = 0;
    for (const DrawCall& call : PlanDrawCalls(frame)) {
      const glm::mat4& model = call.item->localToWorld;
      last = {model, glm::inverseTranspose(glm::mat3(model)), call.material->color, call.material->mainTextureOffset,
              call.material->transparent ? 0 : 1};
      benchmark::DoNotOptimize(last);
      ++calls;
    }
  }
  glm::ivec2 screenSize() const override { return {1280, 720}; }

  glm::mat4 viewProjection{1.0f};
  Uniforms last{};
  std::size_t items = 0;
  std::size_t calls = 0;
};

void RenderFrameCpu(benchmark::State& state, const char* level) {
  Log::SetConsoleEnabled(false);
  test::TempDir dir;
  HeadlessRunner runner(EngineConfig{dir.path(), DefaultAssetDirectory()});
  auto device = std::make_unique<UniformDevice>();
  UniformDevice* uniforms = device.get();
  RenderSystem& renderer = RenderSystem::Install(runner.engine(), std::move(device));
  RegisterTemplates(runner.engine());
  RegisterScenes(runner.engine());
  runner.LoadScene(SceneNames::Play);
  GameManager* gm = GameManager::Instance(runner.engine());
  gm->loadName = level;
  gm->settings.viewDistance = 3;
  runner.RunFrames(30);
  for (auto _ : state) renderer.Render(runner.engine());
  state.counters["items"] = static_cast<double>(uniforms->items);
  state.counters["calls"] = static_cast<double>(uniforms->calls);
}
BENCHMARK_CAPTURE(RenderFrameCpu, level_1, "level_1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RenderFrameCpu, level_10, "level_10")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cw
