/*
 * Checks when destroyed objects go away and what lookups return in the meantime. Outside a frame
 * Destroy acts at once, during a frame it marks the object until the frame ends, and with a delay
 * it waits for scaled game time. Further tests destroy and create objects from inside OnDestroy,
 * and look objects and components up by name, tag and type across active and hidden parts of the
 * hierarchy.
 */
#include "engine_fixture.hpp"

namespace cw::test {
namespace {

TEST_F(EngineTest, DestroyOutsideAFrameTakesTheChildrenAtOnce) {
  GameObject* parent = engine.CreateObject("parent");
  parent->AddComponent<Recorder>(events, "parent.");
  GameObject* child = engine.CreateObject("child", parent);
  child->AddComponent<Recorder>(events, "child.");
  // Drops the hooks from adding the components, so the list below holds only those of the
  // destruction.
  events.clear();

  engine.Destroy(parent);
  EXPECT_FALSE(engine.IsAlive(parent));
  EXPECT_FALSE(engine.IsAlive(child));
  EXPECT_TRUE(engine.rootObjects().empty());
  // The whole subtree is disabled first, parent before child, and only then does the first
  // OnDestroy run.
  EXPECT_EQ(events, (Events{"parent.OnDisable", "child.OnDisable", "parent.OnDestroy", "child.OnDestroy"}));
}

TEST_F(EngineTest, DestroyDuringAFrameWaitsForItsEnd) {
  struct DestroysOnUpdate : Component {
    GameObject* target = nullptr;
    // Both flags start at the opposite of the expected value, so the test fails if Update never
    // reaches the request.
    bool aliveAfterRequest = false;
    bool foundAfterRequest = true;
    void Update() override {
      if (!target) return;
      engine().Destroy(target);
      aliveAfterRequest = engine().IsAlive(target);
      foundAfterRequest = engine().Find("target") != nullptr;
      target = nullptr;
    }
  };
  auto* killer = engine.CreateObject("killer")->AddComponent<DestroysOnUpdate>();
  GameObject* target = engine.CreateObject("target");
  target->AddComponent<Recorder>(events);
  // A frame beforehand gets the target's first-frame hooks out of the way before events is
  // cleared.
  frames(1);
  events.clear();

  killer->target = target;
  frames(1);
  EXPECT_TRUE(killer->aliveAfterRequest);
  EXPECT_FALSE(killer->foundAfterRequest) << "lookups skip an object marked for destruction";
  EXPECT_FALSE(engine.IsAlive(target));
  // FixedUpdate comes before Update within a frame, so the target still gets it before being
  // marked.
  EXPECT_EQ(events, (Events{"FixedUpdate", "OnDisable", "OnDestroy"}))
      << "marked during Update of an earlier object: no Update or LateUpdate of its own";
}

TEST_F(EngineTest, DestroyWithDelayUsesGameTime) {
  GameObject* obj = engine.CreateObject("fuse");
  engine.Destroy(obj, 0.5f);
  // Runs 0.4 s of the 0.5 s delay. The five paused frames add nothing, and the last frame brings
  // the total to 0.6 s.
  frames(2, 0.2f);
  EXPECT_TRUE(engine.IsAlive(obj));
  engine.time().SetTimeScale(0.0f);
  frames(5, 0.2f);
  EXPECT_TRUE(engine.IsAlive(obj)) << "a paused game does not run the delay down";
  engine.time().SetTimeScale(1.0f);
  frames(1, 0.2f);
  EXPECT_FALSE(engine.IsAlive(obj));
}

TEST_F(EngineTest, OnDestroyMayDestroyAnAncestorOrBuildNewObjects) {
  struct Chain : Component {
    void OnDestroy() override {
      // For the leaf this is top, the parent of the object whose destruction is already under way.
      // The parent links must therefore still work inside OnDestroy.
      engine().DestroyImmediate(gameObject()->parent()->parent());
      engine().CreateObject("made while dying", gameObject());
    }
  };
  GameObject* top = engine.CreateObject("top");
  GameObject* middle = engine.CreateObject("middle", top);
  GameObject* leaf = engine.CreateObject("leaf", middle);
  leaf->AddComponent<Chain>();

  engine.DestroyImmediate(middle);
  EXPECT_FALSE(engine.IsAlive(top));
  EXPECT_FALSE(engine.IsAlive(leaf));
  ASSERT_EQ(engine.rootObjects().size(), 1u) << "a child asked for under a dying parent becomes a root";
  EXPECT_EQ(engine.rootObjects()[0]->name(), "made while dying");
}

class Marker : public Component {};
class SpecialMarker : public Marker {};

TEST_F(EngineTest, FindWalksActiveObjectsDepthFirst) {
  GameObject* a = engine.CreateObject("a");
  GameObject* hiddenTwin = engine.CreateObject("twin", a);
  hiddenTwin->SetActive(false);
  GameObject* deep = engine.CreateObject("deep", engine.CreateObject("a.1", a));
  deep->SetTag("Finish");
  GameObject* twin = engine.CreateObject("twin");
  twin->SetTag("Finish");

  EXPECT_EQ(engine.Find("twin"), twin) << "the hidden twin comes first but is inactive";
  EXPECT_EQ(engine.Find("deep"), deep);
  EXPECT_EQ(engine.Find("nobody"), nullptr);
  // Both deep and twin carry the tag; deep wins because the walk finishes the subtree of a before
  // the next root.
  EXPECT_EQ(engine.FindWithTag("Finish"), deep);

  hiddenTwin->AddComponent<Marker>();
  auto* special = twin->AddComponent<SpecialMarker>();
  auto* plain = a->AddComponent<Marker>();
  // The order follows the hierarchy, so plain comes first although it was added last.
  // SpecialMarker counts as a Marker, and the one on the hidden twin appears only when true is
  // passed.
  EXPECT_EQ(engine.FindObjectsOfType<Marker>(), (std::vector<Marker*>{plain, special}));
  EXPECT_EQ(engine.FindObjectsOfType<Marker>(true).size(), 3u);
  EXPECT_EQ(engine.FindObjectOfType<SpecialMarker>(), special);
}

TEST_F(EngineTest, ComponentLookupsOnTheHierarchy) {
  GameObject* root = engine.CreateObject("root");
  GameObject* hidden = engine.CreateObject("hidden", root);
  GameObject* leaf = engine.CreateObject("leaf", hidden);
  auto* leafMarker = leaf->AddComponent<Marker>();
  auto* rootMarker = root->AddComponent<SpecialMarker>();
  hidden->SetActive(false);

  EXPECT_EQ(root->GetComponentInChildren<Marker>(), rootMarker) << "self first";
  // The starting object is itself inactive, so nothing below it is found unless true is passed.
  EXPECT_EQ(hidden->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(hidden->GetComponentInChildren<Marker>(true), leafMarker);
  // The upward search reaches the root even though it starts on and passes through inactive
  // objects.
  EXPECT_EQ(leaf->GetComponentInParent<SpecialMarker>(), rootMarker);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
  EXPECT_EQ(root->GetChild(0), hidden);
  EXPECT_EQ(root->GetChild(1), nullptr);
  EXPECT_EQ(root->FindChild("hidden"), hidden);
}

}  // namespace
}  // namespace cw::test
