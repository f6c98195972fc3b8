/*
 * Reads one JSON asset twice, once here for the starting state and once in the clip parser, then
 * builds a controller from the clips; each failure returns as an Error.
 */
#include "platform/anim/controller_file.hpp"

#include "platform/asset_store.hpp"
#include "platform/json/json_value.hpp"

namespace cw {

Result<std::shared_ptr<const AnimatorController>> LoadAnimatorController(const AssetStore& assets,
                                                                         const std::string& assetPath) {
  const auto text = assets.ReadText(assetPath);
  if (!text) return Error{assetPath + ": no such asset"};
  const auto doc = ParseJson(*text, assetPath);
  if (!doc) return Error{doc.error()};
  std::string defaultState;
  std::string error;
  if (!(*doc)["defaultState"].readOptional(defaultState, &error)) return Error{error};
  auto clips = ParseAnimationClips(*text);
  if (!clips) return Error{assetPath + ": " + clips.error()};
  auto controller = MakeController(assetPath, *clips, defaultState);
  // An empty name passes, since it means the first state. Otherwise it must equal a clip's name:
  // "Run" fails when the only clip is "Idle".
  if (!defaultState.empty() && !controller->find(defaultState)) {
    return Error{assetPath + ": the default state \"" + defaultState + "\" is not one of its clips"};
  }
  return std::shared_ptr<const AnimatorController>(std::move(controller));
}

}  // namespace cw
