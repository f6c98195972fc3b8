/*
 * Steps an engine with scripted input frames in place of a window's.
 */
#include "platform/headless_runner.hpp"

#include <utility>

namespace cw {

HeadlessRunner::HeadlessRunner(EngineConfig config) : engine_(std::move(config)) {}

bool HeadlessRunner::LoadScene(std::string_view name) { return engine_.scenes().LoadScene(name); }

void HeadlessRunner::SetScript(ScriptedInput script) {
  script_ = std::move(script);
  scriptFrame_ = 0;
}

int HeadlessRunner::RunFrames(int n, float frameTime) {
  int run = 0;
  while (run < n && !engine_.quitRequested()) {
    // scriptFrame_ carries on between calls: two runs of 30 play script frames 0–29, then 30–59.
    engine_.Step(frameTime, script_.FrameAt(scriptFrame_++));
    ++run;
  }
  return run;
}

}  // namespace cw
