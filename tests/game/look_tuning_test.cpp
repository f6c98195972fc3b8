/*
 * Checks the look settings from file to renderer: the packaged tuning, the fallback for damaged
 * files, the component that applies them, and the lights carried by scenery models. LoadLookTuning
 * turns an asset directory into a LookTuning, whose FogFor and preset give the values for a view
 * distance and quality level. SceneLook pushes these into the shared RenderSystem as the engine
 * steps and withdraws them when destroyed.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/block_model.hpp"
#include "game/look_tuning.hpp"
#include "game/scene_look.hpp"
#include "game/scenery_templates.hpp"
#include "platform/engine.hpp"
#include "platform/render/point_light.hpp"
#include "platform/render/render_system.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

// The expected fog below is computed with this width, so it has to agree with the one SceneLook
// uses.
constexpr float kChunkWidth = 10.0f;

// The world keeps the columns from viewDistance behind the character's one to viewDistance - 1
// ahead, so the loaded world ends (viewDistance - 1) columns away at the nearest.
TEST(LookTuningTest, PackagedFogIsFullBeforeTheLoadedEdgeAtEveryViewDistanceAndPreset) {
  const LookTuning look = LoadLookTuning(AssetStore(DefaultAssetDirectory()));
  EXPECT_TRUE(look.sky.enabled);
  for (int quality = 0; quality < 4; ++quality) {
    // Reset for each preset, so the fog's end must be above zero and grow strictly from one view
    // distance to the next.
    float previousEnd = 0.0f;
    for (int viewDistance : {2, 3, 4, 6}) {
      const Fog fog = look.FogFor(viewDistance, quality, kChunkWidth);
      EXPECT_TRUE(fog.enabled);
      // For a view distance of 3 the nearest edge is (3 - 1) * 10 = 20 away, and the fog has to be
      // full before that. At 2 the limit is 10.
      EXPECT_LT(fog.end, (viewDistance - 1) * kChunkWidth) << viewDistance << " at preset " << quality;
      EXPECT_GT(fog.start, 0.0f);
      EXPECT_LT(fog.start, fog.end);
      EXPECT_GT(fog.end, previousEnd) << "the fog follows the view distance";
      previousEnd = fog.end;
    }
  }
  // Lamps and torches light up only at the higher presets.
  EXPECT_EQ(look.preset(0).pointLights, 0);
  EXPECT_GT(look.preset(2).pointLights, 0);
  // An index past the end gives the last preset instead of reading outside the list.
  EXPECT_EQ(look.preset(99).pointLights, look.presets.back().pointLights);
}

TEST(LookTuningTest, DamagedValuesKeepTheBuiltInOnes) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "tuning");
  std::ofstream(dir.path() / "tuning" / "manifest.json") << R"(["look.json"])";
  // Only sunSize is well formed here. The colour is a string, faceAmbient has five numbers and
  // presets is no list, so each of those must fall back by itself without losing the good value
  // beside it. The stream is a temporary, closed at the end of the statement, so the text is on
  // disk before loading.
  std::ofstream(dir.path() / "tuning" / "look.json")
      << R"({"sky": {"zenith": "blue", "sunSize": 4}, "sun": {"faceAmbient": [1, 2, 3, 4, 5]}, "presets": 3})";
  const LookTuning look = LoadLookTuning(AssetStore(dir.path()));
  const LookTuning builtIn;
  EXPECT_TRUE(look.sky.enabled);
  EXPECT_EQ(look.sky.zenithColor, builtIn.sky.zenithColor);
  EXPECT_EQ(look.sky.sunSize, 4.0f);
  EXPECT_EQ(look.light.faceAmbient, builtIn.light.faceAmbient);
  EXPECT_EQ(look.presets.size(), 1u);
  // No file at all still gives a sky.
  EXPECT_TRUE(LoadLookTuning(AssetStore(dir.path() / "none")).sky.enabled);
}

TEST(SceneLookTest, SetsTheRendererFollowsThePresetAndLeavesNothingBehind) {
  test::TempDir dir;
  Engine engine(EngineConfig{dir.path(), DefaultAssetDirectory()});
  RenderSystem& renderer = RenderSystem::Of(engine);
  renderer.quality().SetQualityLevel(0, true);
  GameObject* object = engine.CreateObject("World");
  auto* look = object->AddComponent<SceneLook>();
  // The component reaches the renderer during a step, so one has to run before the values are
  // compared.
  engine.Step(0.02f);
  EXPECT_TRUE(renderer.sky.enabled);
  EXPECT_TRUE(renderer.fog.enabled);
  // Exact equality is fine for these floats, since both sides come from the same calculation with
  // view distance 3.
  EXPECT_EQ(renderer.fog.end, look->tuning.FogFor(3, 0, kChunkWidth).end);
  EXPECT_EQ(renderer.light.direction, look->tuning.light.direction);
  EXPECT_EQ(renderer.maxPointLights, 0);

  // The preset changes while the component is alive, and the next step must bring the new limits
  // over.
  renderer.quality().SetQualityLevel(3, true);
  engine.Step(0.02f);
  EXPECT_EQ(renderer.maxPointLights, look->tuning.preset(3).pointLights);
  EXPECT_EQ(renderer.fog.start, look->tuning.FogFor(3, 3, kChunkWidth).start);

  // No step follows before the checks, so the destruction itself must reset the renderer.
  engine.DestroyImmediate(object);
  EXPECT_FALSE(renderer.sky.enabled);
  EXPECT_FALSE(renderer.fog.enabled);
  EXPECT_EQ(renderer.maxPointLights, 0);
}

TEST(LookTuningTest, LampsAndTorchesCarryAWarmLight) {
  test::TempDir dir;
  Engine engine(EngineConfig{dir.path(), DefaultAssetDirectory()});
  RegisterSceneryTemplates(engine);
  for (const char* name : {"Lamp", "Torch"}) {
    GameObject* object = engine.Instantiate(name);
    ASSERT_NE(object, nullptr) << name;
    std::vector<PointLight*> lights = object->GetComponentsInChildren<PointLight>();
    ASSERT_EQ(lights.size(), 1u) << name;
    EXPECT_GT(lights[0]->color.r, lights[0]->color.b) << name << " light is warm";
    EXPECT_GT(lights[0]->center.y, 0.5f) << name << " light sits at its top";
  }
  // A zero range, a two-part colour, a negative intensity and a light that is no object must each
  // be refused, with the model's name in the error so the file can be found.
  for (const char* text : {R"({"name": "N", "lights": [{"range": 0}]})", R"({"name": "N", "lights": [{"color": [1, 2]}]})",
                           R"({"name": "N", "lights": [{"intensity": -1}]})", R"({"name": "N", "lights": [4]})"}) {
    EXPECT_NE(ParseBlockModel(text).error().find("N:"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace cw
