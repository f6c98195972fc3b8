/*
 * Checks the engine's workings around the scene: services, frame listeners, the clock, shutdown
 * and the headless runner. Hooks, listeners and a device's destructor append to one event list,
 * whose order shows what the engine does when. The shutdown test ends the engine in an inner scope
 * and then reads the files it left behind.
 */
#include <fstream>
#include <limits>
#include <memory>

#include "engine_fixture.hpp"
#include "platform/headless_runner.hpp"
#include "platform/log.hpp"

namespace cw::test {
namespace {

// A file that cannot be opened gives an empty string, so the search for the log text fails as an
// ordinary test failure.
std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The engine is handed a unique_ptr to this interface, so the virtual destructor is needed for the
// concrete device's destructor to run.
struct Device {
  virtual ~Device() = default;
  virtual int id() const = 0;
};

struct CountedDevice : Device {
  CountedDevice(int id, Events& events) : id_(id), events_(events) {}
  ~CountedDevice() override { events_.push_back("device " + std::to_string(id_) + " gone"); }
  int id() const override { return id_; }
  int id_;
  // Written to from the destructor, so the list has to outlive the engine that owns the device.
  Events& events_;
};

TEST_F(EngineTest, ServicesAreFoundByTheTypeTheyWereSetAs) {
  EXPECT_EQ(engine.service<Device>(), nullptr);
  engine.SetService<Device>(std::make_unique<CountedDevice>(1, events));
  ASSERT_NE(engine.service<Device>(), nullptr);
  EXPECT_EQ(engine.service<Device>()->id(), 1);
  EXPECT_EQ(engine.service<CountedDevice>(), nullptr) << "keyed by the interface, not the concrete type";

  // Setting a service of the same type again destroys the old one at once, as the single event
  // below shows.
  engine.SetService<Device>(std::make_unique<CountedDevice>(2, events));
  EXPECT_EQ(engine.service<Device>()->id(), 2);
  EXPECT_EQ(events, (Events{"device 1 gone"}));
}

TEST_F(EngineTest, FrameListenersRunLastInEveryFrame) {
  struct Late : Component {
    Events* events = nullptr;
    void LateUpdate() override {
      events->push_back("LateUpdate");
      // By the second frame "doomed" is gone and Find returns null, so Destroy has to accept null.
      engine().Destroy(engine().Find("doomed"));
    }
  };
  engine.CreateObject("late")->AddComponent<Late>()->events = &events;
  engine.CreateObject("doomed");
  const int id = engine.AddFrameListener([this](Engine& e) {
    events.push_back(e.Find("doomed") ? "listener sees doomed" : "listener");
  });
  frames(1);
  engine.RemoveFrameListener(id);
  frames(1);
  EXPECT_EQ(events, (Events{"LateUpdate", "listener", "LateUpdate"}));
}

TEST_F(EngineTest, BadFrameTimesDoNotMoveTheClock) {
  frames(1, 0.5f);
  // Each bad step still counts as a frame but with a delta of 0: 1 good and 3 bad steps give 4
  // frames at time 0.5.
  for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    engine.Step(bad);
  }
  EXPECT_EQ(engine.time().time(), 0.5f);
  EXPECT_EQ(engine.time().deltaTime(), 0.0f);
  EXPECT_EQ(engine.time().frameCount(), 4);
}

TEST(EngineLifetimeTest, ShutdownDestroysObjectsBeforeServicesThenWritesPreferences) {
  TempDir dir;
  Events events;
  struct SavesOnDestroy : Component {
    Events* events = nullptr;
    void OnDestroy() override {
      events->push_back(engine().service<Device>() ? "OnDestroy with device" : "OnDestroy without device");
      // Set while the engine is shutting down, so it reaches the file only if preferences are
      // written after the objects are destroyed.
      engine().prefs().SetInt("Coins", 99);
    }
  };
  {
    Engine engine(EngineConfig{dir.path(), dir.path()});
    engine.SetService<Device>(std::make_unique<CountedDevice>(1, events));
    auto* keeper = engine.CreateObject("keeper")->AddComponent<SavesOnDestroy>();
    keeper->events = &events;
    // Surviving scene loads must not exempt the object from shutdown; its OnDestroy is still
    // expected.
    engine.DontDestroyOnLoad(keeper->gameObject());
    Log::Write("engine running");
  }
  EXPECT_EQ(events, (Events{"OnDestroy with device", "device 1 gone"}));
  // A separate store reads the value back from disk, not from the closed engine's memory.
  EXPECT_EQ(PreferenceStore(dir.path() / "prefs.json").GetInt("Coins"), 99);
  EXPECT_NE(readText(dir.path() / "Cubeworth.log").find("engine running"), std::string::npos);
}

TEST(HeadlessRunnerTest, RunsScriptedFramesUntilTheGameQuits) {
  struct QuitOnEscape : Component {
    int forwardFrames = 0;
    void Update() override {
      if (engine().input().GetAxis("Vertical") > 0) ++forwardFrames;
      if (engine().input().GetKeyDown(Key::Escape)) engine().Quit();
    }
  };
  TempDir dir;
  HeadlessRunner runner(EngineConfig{dir.path(), dir.path()});
  QuitOnEscape* player = nullptr;
  // The builder fills player when the scene loads, so the pointer is used only after LoadScene has
  // succeeded.
  runner.engine().scenes().Register("Level", 0, [&player](Engine& e) {
    player = e.CreateObject("Player")->AddComponent<QuitOnEscape>();
  });
  ASSERT_TRUE(runner.LoadScene("Level"));
  // W is held in frames 0 to 2, giving 3 forward frames. Escape goes down in frame 5, the sixth,
  // so the run ends after 6 of the 100 frames allowed.
  runner.SetScript(ScriptedInput([](int frame) {
    InputFrame input;
    if (frame < 3) input.Hold(Key::W);
    if (frame == 5) input.Hold(Key::Escape);
    return input;
  }));
  EXPECT_EQ(runner.RunFrames(100), 6);
  EXPECT_EQ(player->forwardFrames, 3);
  EXPECT_EQ(runner.engine().time().frameCount(), 6);
}

}  // namespace
}  // namespace cw::test
