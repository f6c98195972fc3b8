#pragma once
// Runs the engine without a window: how scene-level tests and tools drive the game.
//
//   cw::test::TempDir dir;
//   HeadlessRunner runner({dir.path(), assets});
//   runner.engine().scenes().Register("Level", 1, BuildLevel);
//   runner.LoadScene("Level");
//   runner.SetScript(ScriptedInput({InputFrame{}.Hold(Key::W)}));
//   runner.RunFrames(60);
#include <string_view>

#include "platform/engine.hpp"
#include "platform/scripted_input.hpp"

namespace cw {

class HeadlessRunner {
 public:
  explicit HeadlessRunner(EngineConfig config = {});

  Engine& engine() { return engine_; }
  // Loads at once (outside any frame); false for an unknown scene.
  bool LoadScene(std::string_view name);
  // The script's frame 0 is the first frame run after this call.
  void SetScript(ScriptedInput script);
  // Runs n frames of frameTime seconds each, fed by the script; stops early when the game
  // asks to quit. Returns the frames run.
  int RunFrames(int n, float frameTime = 1.0f / 60.0f);

 private:
  Engine engine_;
  ScriptedInput script_;
  int scriptFrame_ = 0;
};

}  // namespace cw
