#pragma once
// An interstitial ad opportunity, which the game hands out each time a level is built around
// its spawn point. The ad manager of the shop takes it and puts itself in the engine's
// singleton slot; without one a level start offers nothing.

namespace cw {

class InterstitialOffer {
 public:
  virtual ~InterstitialOffer() = default;
  // Decides whether an interstitial is shown now.
  virtual void ShowInst() = 0;
};

}  // namespace cw
