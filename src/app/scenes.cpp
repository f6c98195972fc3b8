/*
 * Ties scene names, build indices and template names to the functions that build them; nothing is
 * built until the engine calls one of those functions. The editor and play scenes share
 * buildLevelScene, which sets up the run objects and a World with its data and materials, and then
 * branches on its play flag. The world and the race receive their characters as template names, so
 * RegisterTemplates has to have run before either creates one.
 */
#include "app/scenes.hpp"

#include "app/player_template.hpp"
#include "app/race_player.hpp"
#include "platform/net/realtime_service.hpp"
#include "race/race_scene.hpp"
#include "editor/editor_scene.hpp"
#include "game/game_manager.hpp"
#include "game/pointer_capture.hpp"
#include "game/hazard_tuning.hpp"
#include "game/lava_animation.hpp"
#include "game/scene_names.hpp"
#include "game/scene_look.hpp"
#include "app/main_menu.hpp"
#include "app/play_hud.hpp"
#include "app/run_objects.hpp"
#include "shop/ads_manager.hpp"
#include "world/object_names.hpp"
#include "game/scenery_templates.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render/camera_component.hpp"
#include "platform/ui/onscreen_controls.hpp"
#include "platform/render/render_system.hpp"
#include "world/biome_attributes.hpp"
#include "world/block_table.hpp"
#include "world/scenery_data.hpp"
#include "world/voxel_data.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

std::shared_ptr<Texture> loadTexture(Engine& engine, const std::string& asset) {
  return RenderSystem::Of(engine).LoadTexture(engine.assets(), asset);
}

// The level scenes carry a game manager of their own so they can be started directly; when the
// menu's manager is alive this copy removes itself.
void buildLevelScene(Engine& engine, bool play) {
  BuildRunObjects(engine);

  GameObject* worldObject = engine.CreateObject(ObjectNames::World);
  auto* world = worldObject->AddComponent<World>();
  // Each of the three data loads stands alone: a failure is logged, the world keeps its default
  // for that part, and the scene is still built.
  if (auto table = LoadBlockTypes(engine.assets()); table.ok()) {
    world->blockTypes = std::move(*table);
  } else {
    Log::Write("Block table: " + table.error());
  }
  if (auto biome = LoadBiomeAttributes(engine.assets()); biome.ok()) {
    world->biome = std::move(*biome);
  } else {
    Log::Write("Biome: " + biome.error());
  }
  if (auto scenery = LoadSceneryData(engine.assets()); scenery.ok()) {
    world->sceneryData = std::move(*scenery);
  } else {
    Log::Write("Scenery catalogue: " + scenery.error());
  }
  auto atlas = loadTexture(engine, "textures/atlas");
  // The atlas may have failed to load, hence the check; the materials below then simply carry a
  // null texture.
  if (atlas) atlas->tileGrid = VoxelData::TextureAtlasSizeInBlocks;
  worldObject->AddComponent<SceneLook>();
  world->material = std::make_shared<Material>();
  world->material->mainTexture = atlas;
  // Transparency is a setting of the whole material, so see-through faces need a second one
  // although both share the same atlas.
  world->transparentMaterial = std::make_shared<Material>();
  world->transparentMaterial->mainTexture = atlas;
  world->transparentMaterial->transparent = true;
  world->lavaMaterial = std::make_shared<Material>();
  world->lavaMaterial->mainTexture = loadTexture(engine, "textures/lava");
  const HazardTuning hazards = LoadHazardTuning(engine.assets());
  auto* lava = worldObject->AddComponent<LavaAnimation>();
  // The animation and the world hold the same material object, so what the animation changes on it
  // shows on the world's lava.
  lava->lava = world->lavaMaterial;
  lava->speedMovement = hazards.lavaScrollSpeed;
  lava->movementX = hazards.lavaScrollX;
  lava->movementY = hazards.lavaScrollY;
  world->playerTemplates = PLAYER_TEMPLATE;
  // A play scene loaded from a race room races: the race makes the character, seen by everyone.
  const GameManager* gm = GameManager::Instance(engine);
  const auto* net = engine.service<RealtimeService>();
  // Every condition must hold for a race. With the manager online but no room joined, for example,
  // inRoom() is false and the scene is built as an ordinary play scene.
  if (play && gm && gm->online && !gm->stillfield && net && net->inRoom()) {
    BuildRaceObjects(engine, RACE_PLAYER_TEMPLATE);
  }
  // The editor scene brings its own character, which the world then carries.
  if (!play) BuildEditorScene(engine, *world);
  if (play) {
    BuildOnScreenControls(engine);
    BuildPlayHud(engine);
    engine.CreateObject("PointerCapture")->AddComponent<PointerCapture>();
  }
}

}  // namespace

// The second argument is the build index: 0 start-up, 1 main menu, 2 editor, 3 play. Code that
// loads a scene by number depends on these values.
void RegisterScenes(Engine& engine) {
  // The start-up scene starts the ads and, half a second later, loads build index 1.
  engine.scenes().Register(SceneNames::Startup, 0, [](Engine& e) {
    BuildRunObjects(e);
    e.CreateObject("AdsManager")->AddComponent<AdsManager>();
  });
  engine.scenes().Register(SceneNames::MainMenu, 1, BuildMainMenu);
  engine.scenes().Register(SceneNames::Editor, 2, [](Engine& e) { buildLevelScene(e, false); });
  engine.scenes().Register(SceneNames::Play, 3, [](Engine& e) { buildLevelScene(e, true); });
}

void RegisterTemplates(Engine& engine) {
  // These names must match the ones handed out elsewhere: PLAYER_TEMPLATE goes to
  // World::playerTemplates, RACE_PLAYER_TEMPLATE to BuildRaceObjects and FINISH_SLOT_TEMPLATE to
  // the finish screen.
  engine.templates().Register(PLAYER_TEMPLATE, BuildPlayer);
  engine.templates().Register(RACE_PLAYER_TEMPLATE, BuildRacePlayer);
  engine.templates().Register(FINISH_SLOT_TEMPLATE, BuildFinishSlot);
  RegisterSceneryTemplates(engine);
}

}  // namespace cw
