#pragma once
// A fresh engine in a temporary data directory, and a component that writes down every hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "support/temp_dir.hpp"

namespace cw::test {

using Events = std::vector<std::string>;

class Recorder : public Component {
 public:
  explicit Recorder(Events& events, std::string prefix = "") : events_(events), prefix_(std::move(prefix)) {}

 protected:
  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override { note("Start"); }
  void FixedUpdate() override { note("FixedUpdate"); }
  void Update() override { note("Update"); }
  void LateUpdate() override { note("LateUpdate"); }
  void OnDisable() override { note("OnDisable"); }
  void OnDestroy() override { note("OnDestroy"); }

 private:
  void note(const char* hook) { events_.push_back(prefix_ + hook); }
  Events& events_;
  std::string prefix_;
};

class EngineTest : public ::testing::Test {
 protected:
  // One fixed step per frame.
  void frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) engine.Step(dt);
  }

  TempDir dir;
  // Declared before the engine: its shutdown still calls OnDisable and OnDestroy.
  Events events;
  Engine engine{EngineConfig{dir.path(), dir.path() / "assets"}};
};

}  // namespace cw::test
