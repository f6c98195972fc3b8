#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "characters/first_person_controller.hpp"
#include "game/arrow_script.hpp"
#include "game/arrow_trail.hpp"
#include "game/trampoline_spring.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "app/scenes.hpp"
#include "game/fly_arrow.hpp"
#include "game/lava_animation.hpp"
#include "game/scenery_templates.hpp"
#include "game/sphere_rod_toy.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/character_controller.hpp"
#include "platform/render/camera_component.hpp"
#include "world/world.hpp"
#include "platform/headless_runner.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

// Binary fractions, so the routine's clock lands exactly on the shooter's interval.
constexpr float kFrame = 0.125f;

class HazardsTest : public testing::Test {
 protected:
  HazardsTest() : runner(EngineConfig{dir.path(), DefaultAssetDirectory()}) { RegisterSceneryTemplates(engine()); }
  Engine& engine() { return runner.engine(); }

  std::vector<GameObject*> arrowsOf(GameObject* shooter) {
    std::vector<GameObject*> arrows;
    for (int i = 0; i < shooter->childCount(); ++i) {
      if (shooter->GetChild(i)->GetComponent<FlyArrow>()) arrows.push_back(shooter->GetChild(i));
    }
    return arrows;
  }

  test::TempDir dir;
  HeadlessRunner runner;
};

TEST_F(HazardsTest, ShooterFiresAfterItsIntervalAndEachArrowLivesTwoSeconds) {
  // Turned a quarter to the right, the shooter's -x axis points along world +z.
  GameObject* shooter = engine().Instantiate(kArrowShooterTemplate, glm::vec3(3.5f, 7.0f, 4.5f),
                                             QuaternionFromEuler(glm::vec3(0.0f, 90.0f, 0.0f)));
  ASSERT_NE(shooter, nullptr);
  auto* script = shooter->GetComponent<ArrowScript>();
  ASSERT_NE(script, nullptr);
  script->speed = 4.0f;
  ASSERT_EQ(script->time, 2.0f);

  // The shooter starts in the first frame, at 0.125 s.
  runner.RunFrames(16, kFrame);  // 2.0 s
  EXPECT_TRUE(arrowsOf(shooter).empty());

  runner.RunFrames(1, kFrame);  // 2.125 s: the first arrow appears at the shooter's middle
  auto arrows = arrowsOf(shooter);
  ASSERT_EQ(arrows.size(), 1u);
  GameObject* first = arrows[0];
  EXPECT_EQ(first->parent(), shooter);
  EXPECT_EQ(first->GetComponent<FlyArrow>()->speed, 4.0f);
  const glm::vec3 muzzle = first->transform().position();
  EXPECT_NEAR(glm::distance(muzzle, glm::vec3(3.5f, 7.5f, 4.5f)), 0.0f, 1e-4f);

  runner.RunFrames(2, kFrame);  // starts and flies, then flies again, along its own -x
  const glm::vec3 travelled = first->transform().position() - muzzle;
  EXPECT_NEAR(glm::distance(travelled, glm::vec3(0.0f, 0.0f, 2 * 4.0f * kFrame)), 0.0f, 1e-4f);
  EXPECT_EQ(first->GetComponent<FlyArrow>()->direction, glm::vec3(0.0f, 0.0f, 1.0f));

  // Its first frame was at 2.25 s: alive through 4.125 s, gone at 4.25 s, while the second
  // arrow of the 4.125 s shot flies on.
  runner.RunFrames(14, kFrame);  // 4.125 s
  EXPECT_TRUE(engine().IsAlive(first));
  EXPECT_EQ(arrowsOf(shooter).size(), 2u);
  runner.RunFrames(1, kFrame);
  EXPECT_FALSE(engine().IsAlive(first));
  EXPECT_EQ(arrowsOf(shooter).size(), 1u);
}

TEST_F(HazardsTest, EveryNewArrowRearmsThePlayersHitReaction) {
  // The controller stays disabled: only its flag matters here.
  auto* player = engine().CreateObject("Player")->AddComponent<FirstPersonController>();
  player->SetEnabled(false);
  GameObject* shooter = engine().Instantiate(kArrowShooterTemplate, glm::vec3(0.5f, 0.0f, 0.5f));
  ASSERT_NE(shooter, nullptr);

  std::size_t fired = 0;
  for (int shot = 0; shot < 2; ++shot) {
    player->hitReaction = false;  // as a hit leaves it
    for (int frame = 0; frame < 40 && arrowsOf(shooter).size() == fired; ++frame) runner.RunFrames(1, kFrame);
    ASSERT_EQ(arrowsOf(shooter).size(), ++fired) << "shot " << shot;
    EXPECT_FALSE(player->hitReaction) << "armed before the arrow started, shot " << shot;
    runner.RunFrames(1, kFrame);
    EXPECT_TRUE(player->hitReaction) << "shot " << shot;
    EXPECT_EQ(arrowsOf(shooter).back()->GetComponent<FlyArrow>()->player, player);
  }
}

// The whole road in the play scene: a shooter three cells east of a standing player fires
// west; its arrow's volume reaches the character, which takes the push along -x once.
TEST(ArrowInPlayScene, ArrowFromTheShooterPushesThePlayerAlongItsFlight) {
  test::TempDir dir;
  HeadlessRunner runner(EngineConfig{dir.path(), DefaultAssetDirectory()});
  RegisterTemplates(runner.engine());
  RegisterScenes(runner.engine());
  ASSERT_TRUE(runner.LoadScene(SceneNames::Play));
  GameManager::Instance(runner.engine())->loadName = "flat";
  GameManager::Instance(runner.engine())->loadCreative = true;
  runner.RunFrames(2);
  World* world = World::Instance(runner.engine());
  ASSERT_NE(world, nullptr);
  ASSERT_NE(world->player, nullptr);
  auto* fpc = world->player->GetComponent<FirstPersonController>();
  auto* mover = world->player->GetComponent<CharacterController>();
  ASSERT_NE(fpc, nullptr);
  ASSERT_NE(mover, nullptr);
  const float ground = static_cast<float>(world->biome.terrainHeight) + 1.0f;
  mover->SetEnabled(false);
  world->player->transform().SetPosition(glm::vec3(25.5f, ground + 1.0f, 25.5f));
  mover->SetEnabled(true);
  runner.RunFrames(150, 0.02f);  // the start freeze passes and the character settles
  const float startX = world->player->transform().position().x;

  ASSERT_NE(runner.engine().Instantiate(kArrowShooterTemplate, glm::vec3(28.5f, ground, 25.5f)), nullptr);
  runner.RunFrames(140, 0.02f);  // 2.8 s: fired at 2 s, across three cells in 0.3 s
  EXPECT_FALSE(fpc->hitReaction) << "the arrow armed the character and its hit used it";
  EXPECT_EQ(fpc->pushDirection, glm::vec3(-1.0f, 0.0f, 0.0f));
  EXPECT_LT(world->player->transform().position().x, startX - 0.1f);
}

TEST_F(HazardsTest, ArrowReportsOneWorldAxisAndZWinsOverX) {
  struct Case {
    glm::vec3 moved;
    glm::vec3 direction;
  };
  const std::vector<Case> cases = {
      {{0.3f, 0.0f, 0.1f}, {0, 0, 1}},
      {{0.3f, 0.0f, -0.1f}, {0, 0, -1}},
      {{0.3f, 0.0f, 0.0f}, {1, 0, 0}},
      {{-0.3f, 0.0f, 0.0f}, {-1, 0, 0}},
      {{0.0f, 0.4f, 0.0f}, {0, 0, 0}},  // height alone is no direction
  };
  for (const Case& c : cases) {
    GameObject* obj = engine().CreateObject("Arrow");
    obj->transform().SetPosition(glm::vec3(2.0f, 3.0f, 4.0f));
    auto* arrow = obj->AddComponent<FlyArrow>();
    arrow->speed = 0.0f;
    runner.RunFrames(1, kFrame);
    obj->transform().SetPosition(arrow->startPos + c.moved);
    runner.RunFrames(1, kFrame);
    EXPECT_EQ(arrow->direction, c.direction) << c.moved.x << "," << c.moved.y << "," << c.moved.z;
    engine().DestroyImmediate(obj);
  }
}

TEST_F(HazardsTest, ArrowTrailGrowsWithTheFlightUpToItsLength) {
  GameObject* shooter = engine().Instantiate(kArrowShooterTemplate, glm::vec3(0.5f, 7.0f, 0.5f));
  ASSERT_NE(shooter, nullptr);
  runner.RunFrames(17, kFrame);  // the first arrow appears at 2.125 s
  auto arrows = arrowsOf(shooter);
  ASSERT_EQ(arrows.size(), 1u);
  auto* trail = arrows[0]->GetComponent<ArrowTrail>();
  ASSERT_NE(trail, nullptr);
  ASSERT_NE(trail->trail, nullptr);
  // Nothing behind an arrow still in the shooter's mouth.
  runner.RunFrames(1, kFrame);
  EXPECT_FALSE(trail->trail->gameObject().activeSelf());
  float last = 0.0f;
  for (int i = 0; i < 10; ++i) {
    runner.RunFrames(1, kFrame);
    const float flown = glm::distance(arrows[0]->transform().position(), glm::vec3(0.5f, 7.5f, 0.5f));
    EXPECT_LE(trail->shownLength(), std::min(flown, trail->length) + 1e-4f);
    EXPECT_GE(trail->shownLength(), last);
    last = trail->shownLength();
  }
  EXPECT_FLOAT_EQ(last, trail->length);
  EXPECT_TRUE(trail->trail->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(trail->trail->localScale().x, trail->length);
}

TEST_F(HazardsTest, TrampolineBedSquashesOnABounceAndSettles) {
  GameObject* trampoline = engine().Instantiate("Trampoline", glm::vec3(0.5f, 7.0f, 0.5f));
  ASSERT_NE(trampoline, nullptr);
  auto* spring = trampoline->GetComponent<TrampolineSpring>();
  ASSERT_NE(spring, nullptr);
  ASSERT_NE(spring->bed, nullptr);
  const glm::vec3 padSize = trampoline->FindChild("Pad")->GetComponent<BoxCollider>()->size;
  runner.RunFrames(1, 0.02f);
  EXPECT_EQ(spring->bed->localScale().y, 1.0f);

  spring->Bounce();
  EXPECT_FLOAT_EQ(spring->bed->localScale().y, 1.0f - spring->squash);
  runner.RunFrames(3, 0.02f);
  const float rising = spring->heightScale();
  EXPECT_GT(rising, 1.0f - spring->squash);
  // The physics steps right after the bounce still find the pad: the same bounce, not a new one.
  spring->Bounce();
  EXPECT_EQ(spring->heightScale(), rising);

  bool overshot = false;
  for (int i = 0; i < 40; ++i) {
    runner.RunFrames(1, 0.02f);
    overshot = overshot || spring->heightScale() > 1.0f;
  }
  EXPECT_TRUE(overshot) << "the bed should spring back past its height";
  EXPECT_EQ(spring->bed->localScale().y, 1.0f);
  // Only the look moves: the pad the character stands on keeps its size.
  EXPECT_EQ(trampoline->FindChild("Pad")->GetComponent<BoxCollider>()->size, padSize);
}

TEST_F(HazardsTest, LavaOffsetWrapsOnlyWhenItLandsExactlyOnOne) {
  struct Case {
    glm::vec2 start;
    bool x;
    bool y;
    glm::vec2 after;
  };
  const std::vector<Case> cases = {
      {{0.0f, 0.0f}, false, true, {0.0f, 0.5f}},
      {{0.0f, 0.5f}, false, true, {0.0f, 0.0f}},
      {{0.0f, 0.625f}, false, true, {0.0f, 1.125f}},  // stepping past 1 does not wrap
      {{0.5f, 0.5f}, true, false, {0.0f, 0.5f}},
      {{0.5f, 0.5f}, true, true, {0.0f, 0.0f}},
      {{0.25f, 0.25f}, false, false, {0.25f, 0.25f}},
  };
  const float perStep = 0.5f;
  for (const Case& c : cases) {
    // A fresh engine each time, so no physics time is left over from the case before.
    HeadlessRunner fresh(EngineConfig{dir.path(), DefaultAssetDirectory()});
    Engine& engine = fresh.engine();
    auto material = std::make_shared<Material>();
    material->mainTextureOffset = c.start;
    auto* lava = engine.CreateObject("Lava")->AddComponent<LavaAnimation>();
    lava->lava = material;
    lava->speedMovement = perStep / engine.time().fixedDeltaTime();
    ASSERT_EQ(lava->speedMovement * engine.time().fixedDeltaTime(), perStep);
    lava->movementX = c.x;
    lava->movementY = c.y;
    // 0.03 s holds exactly one physics step.
    fresh.RunFrames(1, 0.03f);
    EXPECT_EQ(material->mainTextureOffset, c.after) << c.start.x << "," << c.start.y << " x" << c.x << " y" << c.y;
  }
}

// A camera at the origin looking along +z over spheres ten units away, each sphere held by
// a parent box body below it; "A1" and "A2" share a parent.
class SphereRodToyTest : public HazardsTest {
 protected:
  SphereRodToyTest() {
    engine().templates().Register("Rod", [](Engine& e) {
      GameObject* rod = e.CreateObject("Rod");
      rod->AddComponent<BoxCollider>();
      return rod;
    });
    GameObject* eye = engine().CreateObject("Main Camera");
    camera = eye->AddComponent<CameraComponent>();
    toy = eye->AddComponent<Game>();
    toy->cubeRes = "Rod";
    GameObject* a = addParent("A", glm::vec3(-2.0f, -3.0f, 10.0f));
    GameObject* b = addParent("B", glm::vec3(2.0f, -3.0f, 10.0f));
    spheres["A1"] = addSphere(a, "A1", glm::vec3(-2.0f, 0.0f, 10.0f));
    spheres["A2"] = addSphere(a, "A2", glm::vec3(-2.0f, 2.0f, 10.0f));
    spheres["B1"] = addSphere(b, "B1", glm::vec3(2.0f, 0.0f, 10.0f));
  }

  GameObject* addParent(const char* name, glm::vec3 at) {
    GameObject* p = engine().CreateObject(name);
    p->transform().SetPosition(at);
    p->AddComponent<BoxCollider>()->size = glm::vec3(0.5f);
    auto* body = p->AddComponent<Rigidbody>();
    body->isKinematic = true;
    return p;
  }
  GameObject* addSphere(GameObject* parent, const char* name, glm::vec3 at) {
    GameObject* s = engine().CreateObject(name, parent);
    s->SetTag("Sphere");
    s->transform().SetPosition(at);
    s->AddComponent<SphereCollider>()->radius = 0.5f;
    return s;
  }
  // The pointer held over each named sphere in turn, one frame each; "-" releases it.
  void drag(const std::vector<std::string>& over) {
    std::vector<InputFrame> frames;
    for (const std::string& name : over) {
      InputFrame f;
      if (name != "-") {
        const glm::vec3 screen = camera->WorldToScreenPoint(spheres.at(name)->transform().position());
        f.HoldMouseButton(0).SetMousePosition(glm::vec2(screen));
      }
      frames.push_back(f);
    }
    runner.SetScript(ScriptedInput(frames));
    runner.RunFrames(static_cast<int>(frames.size()), kFrame);
  }
  std::vector<GameObject*> rods() {
    std::vector<GameObject*> found;
    for (GameObject* o : engine().rootObjects()) {
      if (o->name() == "Rod" && engine().IsAlive(o)) found.push_back(o);
    }
    return found;
  }

  CameraComponent* camera;
  Game* toy;
  std::map<std::string, GameObject*> spheres;
};

TEST_F(SphereRodToyTest, NoRodForOneSphereTwiceOrTwoOfOneParentOrAcrossARelease) {
  const std::vector<std::vector<std::string>> drags = {
      {"A1", "A1", "A1"},
      {"A1", "A2"},
      {"A1", "-", "B1"},
  };
  for (const auto& d : drags) {
    drag(d);
    drag({"-"});
    EXPECT_TRUE(rods().empty()) << d.front() << " .. " << d.back();
  }
}

TEST_F(SphereRodToyTest, DragAcrossParentsHingesARodBetweenTheirBodies) {
  drag({"A1", "B1"});  // checked in the frame it is made, before physics moves it
  auto made = rods();
  ASSERT_EQ(made.size(), 1u);
  GameObject* rod = made[0];
  EXPECT_NEAR(glm::distance(rod->transform().position(), glm::vec3(0.0f, 0.0f, 10.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(rod->transform().localScale(), glm::vec3(0.1f, 0.1f, 4.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(rod->transform().forward(), glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);
  EXPECT_NE(rod->GetComponent<Rigidbody>(), nullptr);
  auto hinges = rod->GetComponents<HingeJoint>();
  ASSERT_EQ(hinges.size(), 2u);
  EXPECT_EQ(hinges[0]->anchor, glm::vec3(0.0f, 0.0f, -0.5f));
  EXPECT_EQ(hinges[0]->connectedBody, engine().Find("A")->GetComponent<Rigidbody>());
  EXPECT_EQ(hinges[1]->anchor, glm::vec3(0.0f, 0.0f, 0.5f));
  EXPECT_EQ(hinges[1]->connectedBody, engine().Find("B")->GetComponent<Rigidbody>());
}

TEST_F(SphereRodToyTest, SpaceDropsTheBoxesThenPutsThemBack) {
  Rigidbody* box = engine().Find("A")->GetComponent<Rigidbody>();
  toy->offKin1 = box;
  toy->offKin2 = engine().Find("B")->GetComponent<Rigidbody>();
  runner.RunFrames(1, kFrame);  // the toy remembers where they start

  runner.SetScript(ScriptedInput({InputFrame{}.Hold(Key::Space)}));
  runner.RunFrames(2, kFrame);
  EXPECT_FALSE(box->isKinematic);
  box->transform().SetPosition(glm::vec3(9.0f, -3.0f, 1.0f));

  runner.SetScript(ScriptedInput({InputFrame{}.Hold(Key::Space)}));
  runner.RunFrames(1, kFrame);
  EXPECT_TRUE(box->isKinematic);
  EXPECT_EQ(box->transform().position(), glm::vec3(-2.0f, -3.0f, 10.0f));
}

}  // namespace
}  // namespace cw
