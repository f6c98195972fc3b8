/*
 * Runs house ads as a small state machine driven by one clock. Load and show calls check the
 * state, change it and queue events; Tick advances the clock, completes loads that are due and
 * refreshes the panel on screen. Both kinds of ad share showing_ and panel_, so one panel is up at
 * a time. Each panel enters through adopt and leaves through closePanel, which starts the cooldown
 * and reports the closing. Init must succeed before anything can load.
 */
#include "platform/ads/house_ads.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ads/house_ad_panel.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"

namespace cw {
namespace {

// Frame times summed as floats must not miss a mark such as 3 s by a hair.
constexpr double TIME_TOLERANCE = 1e-4;

}  // namespace

HouseAds::HouseAds(Engine& engine, HouseAdsSettings settings, std::vector<HousePromotion> promotions)
    : AdService(engine), settings_(settings), promotions_(std::move(promotions)) {}

// onGone captures this, so it is cleared before the panel is destroyed; otherwise the panel could
// call into an object that is going away.
HouseAds::~HouseAds() {
  if (!panel_) return;
  panel_->onGone = nullptr;
  engine().Destroy(panel_->gameObject());
}

// The source is kept until the next Tick, which answers and drops it. This works before Init and
// during a pause too.
Pending<std::string> HouseAds::RequestAdvertiserId() {
  advertiserIds_.emplace_back();
  return advertiserIds_.back().pending();
}

bool HouseAds::ValidateIntegration() {
  bool ok = true;
  if (promotions_.empty()) {
    Log::Write("House ads: no promotions, so no interstitial can load");
    ok = false;
  }
  for (const HousePromotion& promotion : promotions_) {
    if (!promotion.picture.empty() && !engine().assets().Exists(promotion.picture)) {
      Log::Write("House ads: promotion \"" + promotion.title + "\" shows the missing picture " + promotion.picture);
      ok = false;
    }
  }
  if (settings_.videoSeconds <= 0.0f) {
    Log::Write("House ads: a rewarded video must run for some time");
    ok = false;
  }
  Log::Write(ok ? "House ads: integration complete" : "House ads: integration incomplete");
  return ok;
}

// A repeated call after success is ignored, while a refused key leaves initialised_ false, so a
// later call can still succeed.
void HouseAds::Init(const std::string& appKey, const std::vector<AdUnit>& units) {
  if (initialised_) return;
  if (!IsValidAppKey(appKey)) {
    Log::Write("House ads: the application key \"" + appKey +
               "\" is not eight lowercase hexadecimal characters; ads stay off");
    return;
  }
  initialised_ = true;
  interstitialUnit_ = std::find(units.begin(), units.end(), AdUnit::Interstitial) != units.end();
  rewardedUnit_ = std::find(units.begin(), units.end(), AdUnit::RewardedVideo) != units.end();
  rewardedLoadedAt_ = clock_ + settings_.loadSeconds;
  Log::Write("House ads: started with " + std::to_string(promotions_.size()) + " promotions");
}

void HouseAds::LoadInterstitial() {
  if (!initialised_ || !interstitialUnit_) {
    Emit(AdEvent::Failure(AdEventType::InterstitialLoadFailed, "the interstitial unit is not initialised"));
    return;
  }
  if (promotions_.empty()) {
    Emit(AdEvent::Failure(AdEventType::InterstitialLoadFailed, "there is nothing to promote"));
    return;
  }
  switch (interstitial_) {
    case Load::Ready:
      // Asked again: the one already loaded is still there.
      Emit(AdEvent::Of(AdEventType::InterstitialReady));
      return;
    // The running load answers this request too, with a single InterstitialReady.
    case Load::Loading:
      return;
    case Load::Idle:
      interstitial_ = Load::Loading;
      interstitialLoadedAt_ = clock_ + settings_.loadSeconds;
      return;
  }
}

void HouseAds::ShowInterstitial() {
  if (showing_ != Showing::None) {
    Emit(AdEvent::Failure(AdEventType::InterstitialShowFailed, "an ad is already showing"));
    return;
  }
  if (interstitial_ != Load::Ready) {
    Emit(AdEvent::Failure(AdEventType::InterstitialShowFailed, "no interstitial is loaded"));
    return;
  }
  interstitial_ = Load::Idle;
  // Never null here: Ready is reached only through LoadInterstitial, which refuses an empty
  // promotion list, and the list does not change after construction.
  const HousePromotion promotion = *nextPromotion();
  HouseAdPanel* panel = BuildInterstitialPanel(engine(), promotion, settings_);
  adopt(panel, Showing::Interstitial);
  panel->closeButton->onClick.push_back([this] { closeInterstitial(); });
  // Closes through closePanel, not closeInterstitial, so the promotion can be pressed while the
  // close button is still counting down. The check on showing_ keeps a second press from reporting
  // another click.
  panel->promotionButton->onClick.push_back([this, action = promotion.action] {
    if (showing_ != Showing::Interstitial) return;
    Emit(AdEvent::Click(action));
    closePanel();
  });
  // Sets the countdown text now, so the label is not blank until the next Tick.
  refreshInterstitial();
  Emit(AdEvent::Of(AdEventType::InterstitialOpened));
  Emit(AdEvent::Of(AdEventType::InterstitialShowSucceeded));
}

void HouseAds::ShowRewardedVideo() {
  if (showing_ != Showing::None) {
    Emit(AdEvent::Failure(AdEventType::RewardedVideoShowFailed, "an ad is already showing"));
    return;
  }
  if (!rewardedAvailable_) {
    Emit(AdEvent::Failure(AdEventType::RewardedVideoShowFailed, "no rewarded video is available"));
    return;
  }
  rewardedAvailable_ = false;
  HouseAdPanel* panel = BuildRewardedVideoPanel(engine(), nextPromotion(), settings_);
  adopt(panel, Showing::RewardedVideo);
  panel->closeButton->onClick.push_back([this] { closeRewardedVideo(false); });
  Emit(AdEvent::Of(AdEventType::RewardedVideoOpened));
  Emit(AdEvent::Availability(false));
  Emit(AdEvent::Of(AdEventType::RewardedVideoStarted));
}

void HouseAds::Tick() {
  // Loads, cooldowns, the close delay and the video's length are all measured on clock_, so
  // holding it during a pause freezes them together.
  if (!paused_) clock_ += engine().time().unscaledDeltaTime();
  for (PendingSource<std::string>& id : advertiserIds_) id.Deliver("");
  advertiserIds_.clear();

  // The later of the two marks decides: a load due at 11 s with a cooldown until 40 s becomes
  // ready at 40 s. A load requested while an interstitial is showing waits for it to close, so the
  // new cooldown applies to it.
  if (interstitial_ == Load::Loading && showing_ != Showing::Interstitial &&
      due(std::max(interstitialLoadedAt_, interstitialCooldownUntil_))) {
    interstitial_ = Load::Ready;
    Emit(AdEvent::Of(AdEventType::InterstitialReady));
  }
  if (initialised_ && rewardedUnit_ && !rewardedAvailable_ && showing_ != Showing::RewardedVideo &&
      due(std::max(rewardedLoadedAt_, rewardedCooldownUntil_))) {
    rewardedAvailable_ = true;
    Emit(AdEvent::Availability(true));
  }
  if (showing_ == Showing::Interstitial) refreshInterstitial();
  if (showing_ == Showing::RewardedVideo) refreshRewardedVideo();
}

bool HouseAds::due(double at) const { return clock_ + TIME_TOLERANCE >= at; }

void HouseAds::refreshInterstitial() {
  if (!panel_) return;
  // With a closeDelay of 5, the label 1.2 s after opening has 3.8 s left and shows 4. The
  // tolerance is taken off before rounding up, so 3.00005 s shows 3 and not 4.
  const double left = shownAt_ + settings_.closeDelay - clock_;
  if (left <= TIME_TOLERANCE) {
    panel_->closeButton->interactable = true;
    panel_->closeLabel->text = "Close";
  } else {
    panel_->closeLabel->text = std::to_string(static_cast<int>(std::ceil(left - TIME_TOLERANCE)));
  }
}

void HouseAds::refreshRewardedVideo() {
  if (!panel_) return;
  const double elapsed = clock_ - shownAt_;
  // The lower bound keeps the division below from dividing by zero. For a 20 s video, 5 s elapsed
  // fills the bar to 0.25.
  const double length = std::max(static_cast<double>(settings_.videoSeconds), TIME_TOLERANCE);
  panel_->progressFill->fillAmount = static_cast<float>(std::clamp(elapsed / length, 0.0, 1.0));
  // Must stay last: closing sets panel_ to null.
  if (elapsed + TIME_TOLERANCE >= length) closeRewardedVideo(true);
}

const HousePromotion* HouseAds::nextPromotion() {
  // In turn rather than drawn: the engine's random sequence belongs to the game.
  if (promotions_.empty()) return nullptr;
  // The counter is shared by both kinds of ad. With three promotions the indexes run 0, 1, 2, 0.
  const HousePromotion* promotion = &promotions_[nextPromotion_ % promotions_.size()];
  ++nextPromotion_;
  return promotion;
}

void HouseAds::adopt(HouseAdPanel* panel, Showing kind) {
  panel_ = panel;
  showing_ = kind;
  shownAt_ = clock_;
  // Destroyed by someone else, the panel counts as closed early.
  panel->onGone = [this] {
    // Cleared first so that closePanel does not destroy the panel again; it still starts the
    // cooldown and emits the closed event.
    panel_ = nullptr;
    closePanel();
  };
}

void HouseAds::closePanel() {
  const Showing kind = showing_;
  showing_ = Showing::None;
  // onGone is removed before Destroy, or it would run closePanel a second time for the same panel.
  if (HouseAdPanel* panel = std::exchange(panel_, nullptr)) {
    panel->onGone = nullptr;
    engine().Destroy(panel->gameObject());
  }
  if (kind == Showing::Interstitial) {
    // Cooldowns count from the closing, not from the opening.
    interstitialCooldownUntil_ = clock_ + settings_.interstitialCooldown;
    Emit(AdEvent::Of(AdEventType::InterstitialClosed));
  } else if (kind == Showing::RewardedVideo) {
    rewardedLoadedAt_ = clock_ + settings_.loadSeconds;
    rewardedCooldownUntil_ = clock_ + settings_.rewardedVideoCooldown;
    Emit(AdEvent::Of(AdEventType::RewardedVideoClosed));
  }
}

void HouseAds::closeInterstitial() {
  // Checking interactable applies the close delay here as well, whatever invoked the click.
  if (showing_ == Showing::Interstitial && panel_ && panel_->closeButton->interactable) closePanel();
}

void HouseAds::closeRewardedVideo(bool watchedToTheEnd) {
  if (showing_ != Showing::RewardedVideo) return;
  if (watchedToTheEnd) {
    // Ended and Rewarded are queued before closePanel queues Closed, so handlers hear of the
    // reward first.
    Emit(AdEvent::Of(AdEventType::RewardedVideoEnded));
    if (clientSideCallbacks_) {
      Emit(AdEvent::Of(AdEventType::RewardedVideoRewarded));
    } else {
      // Without client-side callbacks a network would tell a server, and house ads have none.
      Log::Write("House ads: a video was watched, but client-side callbacks are off; no reward is told");
    }
  }
  closePanel();
}

HouseAds& InstallHouseAds(Engine& engine) {
  auto ads = std::make_unique<HouseAds>(engine, LoadHouseAdsSettings(engine.assets()), LoadHousePromotions(engine.assets()));
  // Taken before the move, which leaves ads null; the reference is good for as long as the service
  // lives.
  HouseAds& installed = *ads;
  engine.SetService<AdService>(std::move(ads));
  return installed;
}

}  // namespace cw
