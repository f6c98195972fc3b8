/*
 * Checks that the engine's component registry returns the same components, in the same hierarchy
 * order, as a full search of the scene. Small hand-built scenes first pin down single rules: the
 * order after enabling and moving, what hooks see while lists change, objects marked for
 * destruction during a frame, lookups by interface, and two engines side by side. A randomized
 * test then applies changes to a scene and compares registry and search after each one, outside
 * frames and from inside a component's Update. Several tests ask for a list before changing the
 * scene, so that the registry has to follow the changes instead of filling the list afresh.
 */
#include <algorithm>
#include <functional>
#include <ostream>
#include <random>

#include "engine_fixture.hpp"

namespace cw::test {
namespace {

class Listed : public Component {};
class ListedToo : public Listed {};
class Other : public Component {};
// Looked up by an interface that is not a component, as the interface's input writers are.
class Tagged {
 public:
  virtual ~Tagged() = default;
  int tag = 7;
};
class TaggedPart : public Component, public Tagged {};

using Marked = ComponentRegistry::Marked;

// The walk the registry replaces: it must always give the same answer.
template <class T>
std::vector<T*> searched(const Engine& engine) {
  // The search's order is kept, so comparing against this vector checks the registry's order as
  // well as its contents. Disabled components are filtered out because the registry's plain lookup
  // leaves them out too.
  std::vector<T*> found;
  for (T* t : engine.FindObjectsOfType<T>()) {
    if (t->isActiveAndEnabled()) found.push_back(t);
  }
  return found;
}

// Names instead of pointers let a LifecycleCase state its result before any object exists. An
// object with two Listed components would give its name twice.
std::vector<std::string> namesOf(const std::vector<Listed*>& listed) {
  std::vector<std::string> names;
  for (const Listed* l : listed) names.push_back(l->gameObject()->name());
  return names;
}

TEST_F(EngineTest, RegistryKeepsHierarchyOrderWhateverTheOrderOfEnabling) {
  GameObject* a = engine.CreateObject("a");
  GameObject* b = engine.CreateObject("b");
  GameObject* a1 = engine.CreateObject("a1", a);
  // Added in the order b, a1, a on purpose: a list in order of adding would start with inB, while
  // the depth-first walk a, a1, b gives inA, inAToo, inA1, inB.
  auto* inB = b->AddComponent<Listed>();
  auto* inA1 = a1->AddComponent<Listed>();
  auto* inA = a->AddComponent<Listed>();
  auto* inAToo = a->AddComponent<ListedToo>();
  EXPECT_EQ(engine.registry<Listed>(), (std::vector<Listed*>{inA, inAToo, inA1, inB}));

  inA->SetEnabled(false);
  inA->SetEnabled(true);
  EXPECT_EQ(engine.registry<Listed>(), (std::vector<Listed*>{inA, inAToo, inA1, inB}))
      << "a component enabled again takes its old place, not the end";

  // A parent's own components come before those of its children, so inA1 now follows inB.
  a1->SetParent(b);
  EXPECT_EQ(engine.registry<Listed>(), (std::vector<Listed*>{inA, inAToo, inB, inA1}));
  // The object a becomes b's last child, behind a1. The walk b, a1, a therefore puts inB and inA1
  // ahead of both components of a.
  a->SetParent(b);
  EXPECT_EQ(engine.registry<Listed>(), (std::vector<Listed*>{inB, inA1, inA, inAToo}))
      << "a moved object goes after its new siblings, with its components in their order";
  EXPECT_EQ(engine.registry<Listed>(), searched<Listed>(engine));
}

// One row of the table below: act changes the prepared scene, and listed holds the object names
// expected afterwards, in hierarchy order.
struct LifecycleCase {
  const char* name;
  // Gets the engine and the scene: "parent" holding "child", and a separate root "other",
  // each of the two with a Listed component.
  std::function<void(Engine&, GameObject* parent, GameObject* child)> act;
  std::vector<std::string> listed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LifecycleCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class RegistryLifecycle : public EngineTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(RegistryLifecycle, ListsTheEnabledOnesOnActiveObjects) {
  GameObject* parent = engine.CreateObject("parent");
  GameObject* child = engine.CreateObject("child", parent);
  child->AddComponent<Listed>();
  engine.CreateObject("other")->AddComponent<Listed>();
  engine.registry<Listed>();  // listed from here on, so the changes below are followed, not found

  GetParam().act(engine, parent, child);
  EXPECT_EQ(namesOf(engine.registry<Listed>()), GetParam().listed);
  // Comparing pointers as well catches a wrong component on the right object, which the names
  // alone would not show.
  EXPECT_EQ(engine.registry<Listed>(), searched<Listed>(engine));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryLifecycle,
    ::testing::Values(
        LifecycleCase{"Untouched", [](Engine&, GameObject*, GameObject*) {}, {"child", "other"}},
        LifecycleCase{"ComponentDisabled",
                      [](Engine&, GameObject*, GameObject* c) { c->GetComponent<Listed>()->SetEnabled(false); },
                      {"other"}},
        LifecycleCase{"ParentDeactivated", [](Engine&, GameObject* p, GameObject*) { p->SetActive(false); }, {"other"}},
        LifecycleCase{"ParentShownAgain",
                      [](Engine&, GameObject* p, GameObject*) {
                        // Hiding the parent takes child's component out. Showing it must put the
                        // component back ahead of "other", not at the end.
                        p->SetActive(false);
                        p->SetActive(true);
                      },
                      {"child", "other"}},
        LifecycleCase{"DisabledWhileHiddenStaysOutWhenShown",
                      [](Engine&, GameObject* p, GameObject* c) {
                        p->SetActive(false);
                        // The component is already off the list when it is disabled, so nothing
                        // changes at this point. Its own flag must still be kept, or showing the
                        // parent would list it again.
                        c->GetComponent<Listed>()->SetEnabled(false);
                        p->SetActive(true);
                      },
                      {"other"}},
        LifecycleCase{"ParentDestroyed", [](Engine& e, GameObject* p, GameObject*) { e.Destroy(p); }, {"other"}},
        LifecycleCase{"AddedToAHiddenObject",
                      [](Engine& e, GameObject*, GameObject*) {
                        GameObject* hidden = e.CreateObject("hidden");
                        hidden->SetActive(false);
                        hidden->AddComponent<Listed>();
                      },
                      {"child", "other"}},
        LifecycleCase{"AddedToAHiddenObjectThenShown",
                      [](Engine& e, GameObject*, GameObject*) {
                        GameObject* hidden = e.CreateObject("hidden");
                        hidden->SetActive(false);
                        hidden->AddComponent<Listed>();
                        // The component was never listed while its object was hidden. It comes
                        // last because "hidden" is a root made after "other".
                        hidden->SetActive(true);
                      },
                      {"child", "other", "hidden"}},
        LifecycleCase{"AddedUnderAnEarlierObject",
                      [](Engine& e, GameObject* p, GameObject*) {
                        // This object is made last but sits under the first root, so its component
                        // belongs between those of "child" and "other".
                        e.CreateObject("late child", p)->AddComponent<Listed>();
                      },
                      {"child", "late child", "other"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes down what the registry shows from inside the hooks.
class Probe : public Listed {
 public:
  // Keeps a reference to the vector, which therefore has to outlive the last hook that writes to
  // it.
  explicit Probe(std::vector<std::string>& seen) : seen_(seen) {}

 protected:
  void OnEnable() override { note("OnEnable"); }
  void OnDisable() override { note("OnDisable"); }

 private:
  void note(const std::string& hook) {
    // A Probe derives from Listed, and a lookup by the base type includes subclasses, so each
    // probe counts itself while it is listed.
    const auto listed = engine().registry<Listed>();
    seen_.push_back(gameObject()->name() + "." + hook + " sees " + std::to_string(listed.size()));
  }
  std::vector<std::string>& seen_;
};

TEST_F(EngineTest, HooksSeeTheirOwnComponentListedOrGoneAndNothingAHidingLeftBehind) {
  std::vector<std::string> seen;
  // This first lookup finds an empty scene. From here on the list is kept up by the changes, which
  // is what the hooks are meant to observe.
  engine.registry<Listed>();
  GameObject* parent = engine.CreateObject("parent");
  engine.CreateObject("a", parent)->AddComponent<Probe>(seen);
  engine.CreateObject("b", parent)->AddComponent<Probe>(seen);
  parent->SetActive(false);
  // Each component is listed before its own OnEnable runs: a counts 1, then b counts 2. On hiding,
  // each is gone before its own OnDisable.
  EXPECT_EQ(seen, (std::vector<std::string>{"a.OnEnable sees 1", "b.OnEnable sees 2", "a.OnDisable sees 0",
                                            "b.OnDisable sees 0"}))
      << "b's object is hidden before a's OnDisable runs, so a no longer sees it";
}

TEST_F(EngineTest, ObjectsDestroyedDuringAFrameLeaveLookupsAtOnceAndTheListsAtItsEnd) {
  struct DestroysOnUpdate : Component {
    GameObject* target = nullptr;
    std::size_t looked = 0, kept = 0, attached = 0;
    void Update() override {
      if (!target) return;
      engine().Destroy(target);
      // Three views of the same moment, right after the mark: the plain lookup and attached()
      // leave the marked component out, giving 1 of 2, while Marked::Keep still counts both.
      looked = engine().registry<Listed>().size();
      kept = engine().registry().enabled<Listed>(Marked::Keep).size();
      attached = engine().registry().attached<Listed>().size();
      // The object is gone once the frame ends, so a later Update must not use this pointer again.
      target = nullptr;
    }
  };
  auto* killer = engine.CreateObject("killer")->AddComponent<DestroysOnUpdate>();
  GameObject* target = engine.CreateObject("target");
  engine.CreateObject("target's child", target)->AddComponent<Listed>();
  engine.CreateObject("survivor")->AddComponent<Listed>();
  // Both components are listed before the frame, so the counts taken in Update come from a list
  // that already held them.
  ASSERT_EQ(engine.registry<Listed>().size(), 2u);

  killer->target = target;
  frames(1);
  EXPECT_EQ(killer->looked, 1u) << "a child of the marked object is skipped like the object";
  EXPECT_EQ(killer->kept, 2u) << "asked to keep them, the marked ones are still there until the frame ends";
  EXPECT_EQ(killer->attached, 1u);
  // Once the frame is over, even Marked::Keep finds only the survivor, because the marked
  // component has left the lists themselves.
  EXPECT_EQ(engine.registry().enabled<Listed>(Marked::Keep).size(), 1u);
  EXPECT_EQ(engine.registry().attached<Listed>(Marked::Keep).size(), 1u);
}

TEST_F(EngineTest, AttachedListsEveryComponentFromAddingToDestruction) {
  GameObject* hidden = engine.CreateObject("hidden");
  hidden->SetActive(false);
  auto* asleep = hidden->AddComponent<Listed>();  // never woken
  auto* off = engine.CreateObject("off")->AddComponent<Listed>();
  off->SetEnabled(false);
  // Attached lists ignore the active and enabled state but keep hierarchy order: "hidden" is the
  // earlier root, so asleep precedes off.
  EXPECT_EQ(engine.registry().attached<Listed>(), (std::vector<Listed*>{asleep, off}));

  // Made last, yet listed in the middle, because its object is a child of the first root.
  auto* later = engine.CreateObject("later", hidden)->AddComponent<ListedToo>();
  EXPECT_EQ(engine.registry().attached<Listed>(), (std::vector<Listed*>{asleep, later, off}));
  EXPECT_EQ(engine.registry().attached<Listed>(), engine.FindObjectsOfType<Listed>(true));
  // Two components are on inactive objects and the third is disabled, so the plain lookup has
  // nothing to show.
  EXPECT_TRUE(engine.registry<Listed>().empty());

  // No frame is running, so the object and its child go at once. That is why even Marked::Keep
  // returns only off.
  engine.Destroy(hidden);
  EXPECT_EQ(engine.registry().attached<Listed>(Marked::Keep), (std::vector<Listed*>{off}));
}

TEST_F(EngineTest, AnInterfaceIsListedAsItself) {
  auto* part = engine.CreateObject("part")->AddComponent<TaggedPart>();
  const std::vector<Tagged*> tagged = engine.registry<Tagged>();
  ASSERT_EQ(tagged.size(), 1u);
  // TaggedPart has two bases, so its Tagged part need not share the address of its Component part.
  // The static_cast adjusts the pointer, and the list must hold that adjusted value for the read
  // of tag below to work.
  EXPECT_EQ(tagged[0], static_cast<Tagged*>(part)) << "the pointer to the interface, not to the component";
  EXPECT_EQ(tagged[0]->tag, 7);
}

TEST(ComponentRegistryTest, TwoEnginesKeepTheirOwnLists) {
  TempDir dir;
  Engine first(EngineConfig{dir.path() / "first", dir.path()});
  Engine second(EngineConfig{dir.path() / "second", dir.path()});
  // Looked up in another order in each engine, so each numbers the types its own way.
  first.registry<Listed>();
  first.registry<Other>();
  second.registry<Other>();
  second.registry<Listed>();

  auto* mine = first.CreateObject("mine")->AddComponent<Listed>();
  auto* theirs = second.CreateObject("theirs")->AddComponent<Listed>();
  // Only the second engine gets an Other; the first engine's list of that type must stay empty.
  second.CreateObject("other")->AddComponent<Other>();
  EXPECT_EQ(first.registry<Listed>(), std::vector<Listed*>{mine});
  EXPECT_EQ(second.registry<Listed>(), std::vector<Listed*>{theirs});
  EXPECT_TRUE(first.registry<Other>().empty());

  second.Destroy(theirs->gameObject());
  EXPECT_EQ(first.registry<Listed>(), std::vector<Listed*>{mine});
  EXPECT_TRUE(second.registry<Listed>().empty());
}

// Random changes to a small scene, outside frames and during them, with the registry checked
// against a search after each one.
class RegistryAgainstSearch : public EngineTest {
 protected:
  // Picks evenly among the objects reachable from the roots, or returns null when there are none.
  // The spared object is left out, so it is never hidden, moved or destroyed, and never gains
  // children.
  GameObject* anyObject() {
    std::vector<GameObject*> all;
    for (GameObject* root : engine.rootObjects()) {
      if (root != spared) gather(root, all);
    }
    if (all.empty()) return nullptr;
    return all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(random)];
  }
  static void gather(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (int i = 0; i < o->childCount(); ++i) gather(o->GetChild(i), out);
  }

  // Makes one random change. The object o is null in an empty scene, hence the guards; creating
  // still works then and makes a root.
  void change() {
    GameObject* o = anyObject();
    switch (std::uniform_int_distribution<int>(0, 8)(random)) {
      case 0:
      case 1:
        // Two of the nine cases create an object, and two times out of three it goes under o
        // instead of becoming a root.
        engine.CreateObject("made", random() % 3 ? o : nullptr);
        break;
      case 2:
        if (o) o->AddComponent<Listed>();
        break;
      case 3:
        if (o) o->AddComponent<ListedToo>();
        break;
      case 4:
        if (o) o->AddComponent<Other>();
        break;
      case 5:
        if (o && !o->GetComponents<Component>().empty()) {
          auto components = o->GetComponents<Component>();
          Component* c = components[random() % components.size()];
          c->SetEnabled(!c->enabled());
        }
        break;
      case 6:
        if (o) o->SetActive(!o->activeSelf());
        break;
      case 7:
        // The new parent can turn out to be o itself or one of its descendants, so SetParent has
        // to cope with such requests.
        if (o) o->SetParent(random() % 4 ? anyObject() : nullptr, random() % 2);
        break;
      case 8:
        // Destroying takes whole subtrees, so it is held to a third of its case, about 1 change in
        // 27, to let the scene grow.
        if (o && random() % 3 == 0) engine.Destroy(o);
        break;
    }
  }

  // A failed ASSERT returns from this function only. The caller carries on unless it looks at
  // HasFatalFailure itself.
  void check(const char* when) {
    ASSERT_EQ(engine.registry<Listed>(), searched<Listed>(engine)) << when;
    ASSERT_EQ(engine.registry().attached<Listed>(), engine.FindObjectsOfType<Listed>(true)) << when;
    if (checkOther) {
      ASSERT_EQ(engine.registry<Other>(), searched<Other>(engine)) << when;
    }
  }

  // A fixed seed lets a failing run be repeated. Another standard library may draw different
  // values from uniform_int_distribution and so make other changes.
  std::mt19937 random{20240611};
  // While this is false, Other is not looked up at all, so its list is first filled late, from a
  // scene with a long history.
  bool checkOther = false;
  GameObject* spared = nullptr;  // the object that runs the changes during frames
};

TEST_F(RegistryAgainstSearch, AgreesThroughRandomChanges) {
  // Some history before the first lookup, which fills the lists from the objects there are.
  for (int i = 0; i < 60; ++i) change();
  // Remembers the longest list met, because comparing lists that stayed empty or tiny would prove
  // little.
  std::size_t most = 0;
  for (int i = 0; i < 400; ++i) {
    change();
    if (i == 200) checkOther = true;
    check("outside a frame");
    most = std::max(most, engine.registry<Listed>().size());
  }
  EXPECT_GT(most, 10u) << "the changes built a scene worth checking";

  struct Churn : Component {
    std::function<void()> act;
    void Update() override { act(); }
  };
  spared = engine.CreateObject("churn");
  auto* churn = spared->AddComponent<Churn>();
  // Destroying from inside Update only marks objects, so these checks compare the lists while
  // marked objects are still waiting. The check after the frame covers their removal.
  churn->act = [this] {
    for (int i = 0; i < 20; ++i) {
      change();
      check("during a frame");
    }
  };
  // Up to 20 frames of 20 changes each; a fatal failure ends the loop before the next frame.
  for (int frame = 0; frame < 20 && !HasFatalFailure(); ++frame) {
    frames(1);
    check("after a frame");
  }
}

}  // namespace
}  // namespace cw::test
