#pragma once
// The object templates of the scenery catalogue, built from the box models under
// assets/models/scenery, plus the arrow the shooters fire (assets/models/arrow.json).
namespace cw {

class Engine;

inline constexpr const char* kArrowTemplate = "Arrow";
inline constexpr const char* kArrowShooterTemplate = "ArrowShooter";
inline constexpr const char* kCheckpointTemplate = "CheckPoint";
inline constexpr const char* kTrampolineTemplate = "Trampoline";

// Registers one template per scenery model, the shooter with its ArrowScript, the checkpoint
// with its flag, the trampoline with its spring, and the arrow with its trail.
// A model that is missing or damaged is logged and left out.
void RegisterSceneryTemplates(Engine& engine);

}  // namespace cw
