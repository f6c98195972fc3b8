#pragma once
// Graphics quality presets and the frame-rate target, read by the render device each frame.
#include <string>
#include <vector>

namespace cw {

struct QualityLevel {
  std::string name;
  float resolutionScale = 1.0f;  // the scene is drawn at this fraction of the window size
  int msaaSamples = 0;           // 0: no multisampling
};

class QualitySettings {
 public:
  static constexpr int DEFAULT_LEVEL = 2;
  // "Low", "Medium", "High", "Ultra".
  static std::vector<QualityLevel> DefaultLevels();

  QualitySettings();
  explicit QualitySettings(std::vector<QualityLevel> levels, int initialLevel = DEFAULT_LEVEL);

  const std::vector<QualityLevel>& levels() const { return levels_; }
  std::vector<std::string> names() const;
  int GetQualityLevel() const { return current_; }
  // An index outside the presets is logged and ignored. Multisampling needs new render
  // targets, so a change of it waits for a call with applyExpensiveChanges.
  void SetQualityLevel(int index, bool applyExpensiveChanges);

  float resolutionScale() const;
  int msaaSamples() const { return appliedMsaa_; }

  // Frames per second the window loop paces itself to; 0 or less follows the display (vsync).
  int targetFrameRate = -1;

 private:
  std::vector<QualityLevel> levels_;
  int current_ = 0;
  int appliedMsaa_ = 0;
};

}  // namespace cw
