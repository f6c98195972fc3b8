#pragma once
// The ad SDK as the game sees it: an engine service, engine.service<AdService>().
//
//   AdService& ads = *engine.service<AdService>();
//   ads.Init(appKey, {AdUnit::RewardedVideo, AdUnit::Interstitial});
//   int id = ads.Subscribe(AdEventType::RewardedVideoRewarded, [](const AdEvent&) { ... });
//   ads.LoadInterstitial();
//   ... later: if (ads.IsInterstitialReady()) ads.ShowInterstitial();
//
// Calls return at once; what comes of them arrives as events, and events reach their handlers
// only in the engine's delivery phase (Engine::AddServicePump), on the main loop, never inside
// the call that caused them. The one provider is the game's own house ads (house_ads.hpp); a
// scripted twin (scripted_ad_service.hpp) stands in for it in tests.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pending.hpp"

namespace cw {

class Engine;

enum class AdUnit { RewardedVideo, Interstitial };

// "rewardedVideo" and "interstitial", the names the settings files use.
const char* AdUnitName(AdUnit unit);
std::optional<AdUnit> AdUnitFromName(std::string_view name);
// An application key is eight lowercase hexadecimal characters.
bool IsValidAppKey(std::string_view key);

enum class AdEventType {
  RewardedVideoOpened,
  RewardedVideoClosed,
  RewardedVideoAvailabilityChanged,
  RewardedVideoStarted,
  RewardedVideoEnded,
  RewardedVideoRewarded,
  RewardedVideoShowFailed,
  InterstitialReady,
  InterstitialLoadFailed,
  InterstitialShowSucceeded,
  InterstitialShowFailed,
  InterstitialClicked,
  InterstitialOpened,
  InterstitialClosed,
};

// "RewardedVideoOpened", ...: the event's name as the log and tests write it.
const char* AdEventName(AdEventType type);
// Every type, in the order above.
inline constexpr AdEventType ALL_AD_EVENT_TYPES[] = {
    AdEventType::RewardedVideoOpened,     AdEventType::RewardedVideoClosed,
    AdEventType::RewardedVideoAvailabilityChanged, AdEventType::RewardedVideoStarted,
    AdEventType::RewardedVideoEnded,      AdEventType::RewardedVideoRewarded,
    AdEventType::RewardedVideoShowFailed, AdEventType::InterstitialReady,
    AdEventType::InterstitialLoadFailed,  AdEventType::InterstitialShowSucceeded,
    AdEventType::InterstitialShowFailed,  AdEventType::InterstitialClicked,
    AdEventType::InterstitialOpened,      AdEventType::InterstitialClosed,
};

struct AdEvent {
  AdEventType type = AdEventType::InterstitialReady;
  // RewardedVideoAvailabilityChanged: whether a video can be shown now.
  bool available = false;
  // The failures: why.
  std::string error;
  // InterstitialClicked: what the ad offered (a house promotion's action id).
  std::string action;

  static AdEvent Of(AdEventType type) {
    AdEvent event;
    event.type = type;
    return event;
  }
  static AdEvent Availability(bool available) {
    AdEvent event = Of(AdEventType::RewardedVideoAvailabilityChanged);
    event.available = available;
    return event;
  }
  static AdEvent Failure(AdEventType type, std::string why) {
    AdEvent event = Of(type);
    event.error = std::move(why);
    return event;
  }
  static AdEvent Click(std::string offered) {
    AdEvent event = Of(AdEventType::InterstitialClicked);
    event.action = std::move(offered);
    return event;
  }
};

class AdService {
 public:
  using Handler = std::function<void(const AdEvent&)>;

  virtual ~AdService();
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  // Rewards are told to the app itself rather than to a server of the ad network.
  virtual void SetClientSideCallbacks(bool enabled) = 0;
  // The advertising id of the device, delivered in a later delivery phase; empty when the
  // provider has none.
  virtual Pending<std::string> RequestAdvertiserId() = 0;
  // Checks and logs the provider's own set-up; false when something is missing.
  virtual bool ValidateIntegration() = 0;
  // Starts the provider for these units. A key that is not valid leaves it off (logged).
  virtual void Init(const std::string& appKey, const std::vector<AdUnit>& units) = 0;

  // Answered by InterstitialReady or InterstitialLoadFailed.
  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() const = 0;
  // Answered by InterstitialOpened and InterstitialShowSucceeded, or InterstitialShowFailed.
  virtual void ShowInterstitial() = 0;

  // Rewarded videos load by themselves; RewardedVideoAvailabilityChanged tells when that changes.
  virtual bool IsRewardedVideoAvailable() const = 0;
  // Answered by RewardedVideoOpened and RewardedVideoStarted, or RewardedVideoShowFailed; a
  // video watched to its end gives RewardedVideoEnded and RewardedVideoRewarded.
  virtual void ShowRewardedVideo() = 0;

  // The app was paused (true) or resumed (false).
  virtual void OnApplicationPause(bool paused) = 0;

  // The handler runs for every event of that type from the next delivery phase on; the id
  // (from 1) ends it. Handlers may subscribe, unsubscribe and call the service.
  int Subscribe(AdEventType type, Handler handler);
  void Unsubscribe(int id);

 protected:
  // Adds the delivery pump to the engine; the destructor removes it.
  explicit AdService(Engine& engine);

  Engine& engine() const { return engine_; }
  // Queues an event. Raised in Tick it is delivered in the same phase; raised anywhere else
  // (a game call, a button, a handler) in the next one.
  void Emit(AdEvent event);
  // The provider's timers, first thing in every delivery phase.
  virtual void Tick() {}

 private:
  void deliver();

  Engine& engine_;
  int pumpId_ = 0;
  int nextSubscription_ = 1;
  std::vector<std::pair<int, std::pair<AdEventType, Handler>>> handlers_;
  std::vector<AdEvent> queued_;
};

}  // namespace cw
