#pragma once
// An animator controller kept as one asset: the clips of animation_clip.hpp, one state per
// clip named after it, and the state it starts in.
//
//   {"defaultState": "New State", "clips": [{"name": "New State", "length": 1}, ...]}
#include <memory>
#include <string>

#include "platform/anim/animator_controller.hpp"
#include "platform/result.hpp"

namespace cw {

class AssetStore;

// An error names the asset; a default state that is not one of the clips is one.
Result<std::shared_ptr<const AnimatorController>> LoadAnimatorController(const AssetStore& assets,
                                                                         const std::string& assetPath);

}  // namespace cw
