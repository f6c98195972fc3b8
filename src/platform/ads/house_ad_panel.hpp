#pragma once
// The full-screen panels of the house ads, built from the interface components. Their look is
// all here, so that it can later come from a layout file without touching the ad rules.
#include <functional>

#include "platform/component.hpp"

namespace cw {

class Button;
class Engine;
class GameObject;
class TextLabel;
class UiImage;
struct HouseAdsSettings;
struct HousePromotion;

// On the root of a panel: the parts the house ads drive, and a word when the panel goes.
class HouseAdPanel : public Component {
 public:
  Button* closeButton = nullptr;
  TextLabel* closeLabel = nullptr;
  // The interstitial's promotion, pressable; null on a video.
  Button* promotionButton = nullptr;
  // The video's progress bar, filled 0..1; null on an interstitial.
  UiImage* progressFill = nullptr;
  // Called when the panel is destroyed, by the house ads or by anyone else.
  std::function<void()> onGone;

 protected:
  void OnDestroy() override;
};

// A root object (surviving scene loads) with a canvas over everything: the promotion's picture
// and title as one big button, and a close button that starts unusable.
HouseAdPanel* BuildInterstitialPanel(Engine& engine, const HousePromotion& promotion, const HouseAdsSettings& settings);
// The same for a video: the promotion (when there is one), a progress bar starting empty and
// a close button that can be used at once.
HouseAdPanel* BuildRewardedVideoPanel(Engine& engine, const HousePromotion* promotion, const HouseAdsSettings& settings);

}  // namespace cw
