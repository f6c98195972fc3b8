/*
 * Plays the open or close state by name; without an animator, nothing happens.
 */
#include "game/small_loading.hpp"

#include "platform/anim/animator.hpp"

namespace cw {

void SmallLoading::Open() {
  if (animator) animator->Play(openAnim);
}

void SmallLoading::Close() {
  if (animator) animator->Play(closeAnim);
}

}  // namespace cw
