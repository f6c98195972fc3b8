#pragma once
// The analytics service: the few events the game reports. A report that fails is dropped by
// the caller; play never waits on it. RecordingAnalytics keeps the events for tests.
#include <vector>

namespace cw {

class Analytics {
 public:
  virtual ~Analytics() = default;
  // The player reached a new level (level counts from 1). False when the report failed.
  virtual bool LogLevelUp(int level) = 0;
};

class RecordingAnalytics : public Analytics {
 public:
  std::vector<int> levelUps;
  bool failing = false;

  bool LogLevelUp(int level) override {
    if (failing) return false;
    levelUps.push_back(level);
    return true;
  }
};

}  // namespace cw
