#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/scenes.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "platform/headless_runner.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/null_render_device.hpp"
#include "platform/render/render_system.hpp"
#include "support/temp_dir.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

class SceneryVisibilityTest : public testing::Test {
 protected:
  void start(const std::string& level) {
    runner = std::make_unique<HeadlessRunner>(EngineConfig{dir.path(), DefaultAssetDirectory()});
    RegisterTemplates(runner->engine());
    RegisterScenes(runner->engine());
    ASSERT_TRUE(runner->LoadScene(SceneNames::Play));
    GameManager* gm = GameManager::Instance(runner->engine());
    gm->loadName = level;
    gm->settings.viewDistance = 3;
    runner->RunFrames(1);
    world = World::Instance(runner->engine());
    ASSERT_NE(world, nullptr);
  }

  // The placed object of the first record of that catalogue entry at that cell.
  GameObject* placedAt(int x, int y, int z) const {
    for (const auto& r : world->worldData->expelledScenery) {
      if (r->x == x && r->y == y && r->z == z) return r->obj;
    }
    return nullptr;
  }

  static std::vector<MeshRenderer*> renderers(const GameObject& obj) { return obj.GetComponentsInChildren<MeshRenderer>(true); }
  static bool drawn(const GameObject& obj) {
    const auto all = renderers(obj);
    return !all.empty() && std::all_of(all.begin(), all.end(), [](const MeshRenderer* r) { return r->enabled(); });
  }
  static bool undrawn(const GameObject& obj) {
    const auto all = renderers(obj);
    return !all.empty() && std::none_of(all.begin(), all.end(), [](const MeshRenderer* r) { return r->enabled(); });
  }
  // Whether the last frame drew any of the object's meshes.
  bool inLastFrame(const GameObject& obj) const {
    auto& device = static_cast<NullRenderDevice&>(RenderSystem::Of(runner->engine()).device());
    for (const MeshRenderer* r : renderers(obj)) {
      const auto* filter = r->gameObject()->GetComponent<MeshFilter>();
      for (const auto& call : device.lastCalls) {
        if (filter && call.mesh == filter->mesh) return true;
      }
    }
    return false;
  }

  test::TempDir dir;
  std::unique_ptr<HeadlessRunner> runner;
  World* world = nullptr;
};

TEST_F(SceneryVisibilityTest, AFarPropIsNotDrawnButStillTriggersAndShowsWithItsColumn) {
  start("level_1");  // the start is in column (1, 1); the finish terrace lies in column (1, 6)
  GameObject* finish = placedAt(13, 35, 62);
  GameObject* sign = placedAt(11, 34, 9);     // beside the start, behind the camera
  GameObject* torch = placedAt(11, 34, 33);   // ahead, in view
  ASSERT_NE(finish, nullptr);
  ASSERT_NE(sign, nullptr);
  ASSERT_NE(torch, nullptr);
  runner->RunFrames(1);
  EXPECT_TRUE(undrawn(*finish));
  EXPECT_FALSE(inLastFrame(*finish));
  EXPECT_TRUE(drawn(*sign));
  EXPECT_TRUE(drawn(*torch));
  EXPECT_TRUE(inLastFrame(*torch));
  // Still in the world: active, and its trigger volume answers a query.
  EXPECT_TRUE(finish->activeInHierarchy());
  const auto hits = PhysicsWorld::Of(runner->engine())
                        .RaycastAll(finish->transform().position() + glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), 20.0f,
                                    QueryTriggers::Collide);
  EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [&](const RaycastHit& h) {
    for (const GameObject* o = h.collider->gameObject(); o; o = o->parent()) {
      if (o == finish) return h.collider->isTrigger;
    }
    return false;
  }));

  world->player->transform().SetPosition({13.5f, 37.0f, 58.5f});
  runner->RunFrames(2);
  EXPECT_TRUE(drawn(*finish));
  EXPECT_TRUE(inLastFrame(*finish));
  EXPECT_TRUE(undrawn(*sign));  // the start has dropped out of view in turn
}

TEST_F(SceneryVisibilityTest, AHiddenShootersNewArrowsAreHiddenAndItsOwnSwitchesStay) {
  start("level_10");  // its arrow shooters stand far from the start
  GameObject* shooter = nullptr;
  for (const auto& r : world->worldData->expelledScenery) {
    const Chunk* column = world->chunks[static_cast<std::size_t>(r->x / 10)][static_cast<std::size_t>(r->z / 10)].get();
    if (r->obj->name() == "ArrowShooter" && !(column && column->isActive())) shooter = r->obj;
  }
  ASSERT_NE(shooter, nullptr) << "no shooter out of view";
  const glm::vec3 nearby = shooter->transform().position() + glm::vec3(0.0f, 2.0f, 0.0f);
  const glm::vec3 start = world->player->transform().position();
  runner->RunFrames(200);  // over three seconds: a shooter fires every two
  ASSERT_GT(shooter->childCount(), 1) << "no arrow was fired";
  EXPECT_TRUE(undrawn(*shooter));
  // A renderer the game itself switched off stays off when the column comes into view.
  MeshRenderer* own = shooter->GetComponent<MeshRenderer>();
  ASSERT_NE(own, nullptr);
  world->player->transform().SetPosition(nearby);
  runner->RunFrames(1);
  EXPECT_TRUE(drawn(*shooter));
  own->SetEnabled(false);
  world->player->transform().SetPosition(start);
  runner->RunFrames(1);
  world->player->transform().SetPosition(nearby);
  runner->RunFrames(1);
  EXPECT_FALSE(own->enabled());
}

}  // namespace
}  // namespace cw
