/*
 * Copies the loaded look tuning onto the renderer, and does so again only when the view distance
 * or quality differs from the last one applied. Awake loads the tuning before the first apply,
 * LateUpdate repeats the check, and OnDestroy resets the same four renderer fields.
 */
#include "game/scene_look.hpp"

#include "game/game_manager.hpp"
#include "game/setting_defaults.hpp"
#include "platform/engine.hpp"
#include "platform/render/render_system.hpp"
#include "world/voxel_data.hpp"

namespace cw {

void SceneLook::Awake() {
  tuning = LoadLookTuning(engine().assets());
  apply();
}

void SceneLook::LateUpdate() { apply(); }

void SceneLook::apply() {
  RenderSystem& renderer = RenderSystem::Of(engine());
  const GameManager* gm = GameManager::Instance(engine());
  const int viewDistance = gm ? gm->settings.viewDistance : SettingDefaults::viewDistance;
  const int quality = renderer.quality().GetQualityLevel();
  // The remembered values start at -1, so the first call passes for settings of 0 or more. A
  // change to tuning alone does not get past this test.
  if (viewDistance == appliedViewDistance_ && quality == appliedQuality_) return;
  appliedViewDistance_ = viewDistance;
  appliedQuality_ = quality;
  renderer.sky = tuning.sky;
  renderer.light = tuning.light;
  renderer.fog = tuning.FogFor(viewDistance, quality, static_cast<float>(VoxelData::ChunkWidth));
  renderer.maxPointLights = tuning.preset(quality).pointLights;
}

void SceneLook::OnDestroy() {
  RenderSystem& renderer = RenderSystem::Of(engine());
  renderer.sky = Sky{};
  renderer.fog = Fog{};
  renderer.light = DirectionalLight{};
  renderer.maxPointLights = 0;
}

}  // namespace cw
