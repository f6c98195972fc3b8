/*
 * Checks building objects from named templates and replacing one scene with another. Scenes are
 * registered as functions that fill the engine with objects; a load runs one of them and clears
 * away what was not marked to survive. Outside a frame LoadScene acts at once, while
 * LoadSceneAsync, or a LoadScene made during a frame, takes effect on a later one. Keeper's static
 * instance outlives an engine, so ScenesTest clears it after each test.
 */
#include "engine_fixture.hpp"
#include "platform/log.hpp"

namespace cw::test {
namespace {

TEST_F(EngineTest, TemplatesBuildAndPlaceANamedObject) {
  engine.templates().Register("Crate", [](Engine& e) {
    GameObject* root = e.CreateObject("Crate");
    GameObject* lid = e.CreateObject("Lid", root);
    lid->transform().SetLocalPosition({0, 1, 0});
    return root;
  });
  EXPECT_TRUE(engine.templates().Has("Crate"));
  EXPECT_FALSE(engine.templates().Has("Barrel"));

  GameObject* crate = engine.Instantiate("Crate", {5, 0, 5}, QuaternionFromEuler({0, 90, 0}));
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->transform().position(), glm::vec3(5, 0, 5));
  // The lid sits at (0, 1, 0) under the root, and a turn about y leaves that offset alone, so it
  // ends at (5, 1, 5). The tolerance absorbs rounding in the rotation.
  EXPECT_NEAR(glm::distance(crate->GetChild(0)->transform().position(), glm::vec3(5, 1, 5)), 0.0f, 1e-5f);

  LogCapture log;
  EXPECT_EQ(engine.Instantiate("Barrel"), nullptr);
  EXPECT_TRUE(log.contains("Instantiate: no template named \"Barrel\""));
}

// A singleton the way game code writes one: the static instance is checked in Awake.
class Keeper : public Component {
 public:
  static Keeper* Instance() { return _instance; }
  int value = 0;

 protected:
  void Awake() override {
    // A later copy removes its whole object and returns before it can replace the instance or mark
    // itself to survive.
    if (_instance && _instance != this) {
      engine().Destroy(gameObject());
      return;
    }
    _instance = this;
    engine().DontDestroyOnLoad(gameObject());
  }
  void OnDestroy() override {
    // The comparison matters when a rejected copy is destroyed: without it, that copy would clear
    // the pointer to the surviving Keeper.
    if (_instance == this) _instance = nullptr;
  }

 private:
  static Keeper* _instance;
};
Keeper* Keeper::_instance = nullptr;

class ScenesTest : public EngineTest {
 protected:
  void SetUp() override {
    for (const char* name : {"Menu", "Level"}) {
      // Taking the current count as the index gives Menu 0 and Level 1. The lambda keeps only the
      // name's pointer, which stays valid because it points to a string literal.
      const int index = engine.scenes().sceneCountInBuildSettings();
      engine.scenes().Register(name, index, [name](Engine& e) {
        e.CreateObject("Keeper")->AddComponent<Keeper>();
        e.CreateObject(std::string(name) + " prop");
      });
    }
  }
  // The static instance must not leak into the next test.
  void TearDown() override {
    // OnDestroy has to run while the engine still exists, as that is what resets the static
    // pointer.
    if (Keeper::Instance()) engine.DestroyImmediate(Keeper::Instance()->gameObject());
  }
};

TEST_F(ScenesTest, SceneLoadKeepsOnlyObjectsMarkedToSurvive) {
  ASSERT_TRUE(engine.scenes().LoadScene("Menu"));
  EXPECT_EQ(engine.scenes().activeSceneName(), "Menu");
  EXPECT_EQ(engine.scenes().activeSceneBuildIndex(), 0);
  GameObject* menuProp = engine.Find("Menu prop");
  Keeper* first = Keeper::Instance();
  ASSERT_NE(first, nullptr);
  first->value = 7;

  ASSERT_TRUE(engine.scenes().LoadScene(1));
  EXPECT_EQ(engine.scenes().activeSceneName(), "Level");
  // menuProp points to an object that is gone by now, so it may only be passed as a value to ask
  // about, never followed.
  EXPECT_FALSE(engine.IsAlive(menuProp));
  EXPECT_NE(engine.Find("Level prop"), nullptr);
  EXPECT_EQ(Keeper::Instance(), first) << "the second copy destroyed its own object";
  EXPECT_EQ(Keeper::Instance()->value, 7);
  // Level's function made a Keeper too, so a count of one shows that the copy is really gone.
  EXPECT_EQ(engine.FindObjectsOfType<Keeper>().size(), 1u);
  EXPECT_EQ(engine.scenes().sceneCountInBuildSettings(), 2);
}

TEST_F(ScenesTest, AsyncLoadHappensOnALaterFrame) {
  engine.scenes().LoadScene("Menu");
  auto operation = engine.scenes().LoadSceneAsync("Level");
  ASSERT_NE(operation, nullptr);
  EXPECT_FALSE(operation->isDone);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Menu");
  EXPECT_NE(engine.Find("Menu prop"), nullptr) << "nothing is torn down inside the call";

  frames(1);
  EXPECT_TRUE(operation->isDone);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Level");
  EXPECT_EQ(engine.Find("Menu prop"), nullptr);
}

TEST_F(ScenesTest, LoadAskedForDuringAFrameWaitsForTheNext) {
  struct LoadsOnUpdate : Component {
    bool asked = false;
    void Update() override {
      if (asked) return;
      asked = true;
      engine().scenes().LoadScene("Level");
    }
  };
  engine.scenes().Register("Start", 5, [](Engine& e) { e.CreateObject("loader")->AddComponent<LoadsOnUpdate>(); });
  engine.scenes().LoadScene("Start");
  frames(1);
  // The request came in this frame's Update, so the switch waits for the second call of frames.
  EXPECT_EQ(engine.scenes().activeSceneName(), "Start") << "the frame under way finishes with the old scene";
  frames(1);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Level");
}

TEST_F(ScenesTest, NewSceneStartsAndUpdatesInTheFrameThatLoadsIt) {
  engine.scenes().Register("Recorded", 9, [this](Engine& e) { e.CreateObject("r")->AddComponent<Recorder>(events); });
  engine.scenes().LoadSceneAsync("Recorded");
  frames(1);
  // The scene is built inside the step, yet its object goes through the full sequence in that one
  // frame, each callback once.
  EXPECT_EQ(events, (Events{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(ScenesTest, UnknownScenesAreReported) {
  LogCapture log;
  EXPECT_FALSE(engine.scenes().LoadScene("Nowhere"));
  EXPECT_EQ(engine.scenes().LoadSceneAsync(42), nullptr);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"LoadScene: there is no scene \"Nowhere\"",
                                                   "LoadSceneAsync: there is no scene with build index 42"}));
  // No scene has been loaded in this test, and the two refused requests leave the index at -1.
  EXPECT_EQ(engine.scenes().activeSceneBuildIndex(), -1);
}

}  // namespace
}  // namespace cw::test
