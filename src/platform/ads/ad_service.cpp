/*
 * Keeps the subscriptions and the event queue that an ad provider builds on, along with the text
 * names of units and events. A provider calls Emit, which only queues; the pump registered in the
 * constructor then runs Tick for the provider's timers and deliver for the queue, in that order.
 * Handlers therefore run from the engine's delivery phase and not from inside the call that raised
 * the event.
 */
#include "platform/ads/ad_service.hpp"

#include <algorithm>

#include "platform/engine.hpp"

namespace cw {

const char* AdUnitName(AdUnit unit) {
  switch (unit) {
    case AdUnit::RewardedVideo: return "rewardedVideo";
    case AdUnit::Interstitial: return "interstitial";
  }
  return "";
}

// Compares against AdUnitName, so each spelling is written once; a new unit must also join this
// list or its name is not found.
std::optional<AdUnit> AdUnitFromName(std::string_view name) {
  for (AdUnit unit : {AdUnit::RewardedVideo, AdUnit::Interstitial}) {
    if (name == AdUnitName(unit)) return unit;
  }
  return std::nullopt;
}

const char* AdEventName(AdEventType type) {
  switch (type) {
    case AdEventType::RewardedVideoOpened: return "RewardedVideoOpened";
    case AdEventType::RewardedVideoClosed: return "RewardedVideoClosed";
    case AdEventType::RewardedVideoAvailabilityChanged: return "RewardedVideoAvailabilityChanged";
    case AdEventType::RewardedVideoStarted: return "RewardedVideoStarted";
    case AdEventType::RewardedVideoEnded: return "RewardedVideoEnded";
    case AdEventType::RewardedVideoRewarded: return "RewardedVideoRewarded";
    case AdEventType::RewardedVideoShowFailed: return "RewardedVideoShowFailed";
    case AdEventType::InterstitialReady: return "InterstitialReady";
    case AdEventType::InterstitialLoadFailed: return "InterstitialLoadFailed";
    case AdEventType::InterstitialShowSucceeded: return "InterstitialShowSucceeded";
    case AdEventType::InterstitialShowFailed: return "InterstitialShowFailed";
    case AdEventType::InterstitialClicked: return "InterstitialClicked";
    case AdEventType::InterstitialOpened: return "InterstitialOpened";
    case AdEventType::InterstitialClosed: return "InterstitialClosed";
  }
  return "";
}

bool IsValidAppKey(std::string_view key) {
  return key.size() == 8 &&
         std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

AdService::AdService(Engine& engine) : engine_(engine) {
  pumpId_ = engine_.AddServicePump([this](Engine&) {
    Tick();
    deliver();
  });
}

AdService::~AdService() { engine_.RemoveServicePump(pumpId_); }

// Ids count up and are not reused, so a stale id cannot end a later subscription.
int AdService::Subscribe(AdEventType type, Handler handler) {
  const int id = nextSubscription_++;
  handlers_.push_back({id, {type, std::move(handler)}});
  return id;
}

void AdService::Unsubscribe(int id) {
  std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
}

void AdService::Emit(AdEvent event) { queued_.push_back(std::move(event)); }

void AdService::deliver() {
  // Events raised by the handlers wait for the next phase, so a handler that answers an
  // event with a call can never keep this loop going.
  const std::vector<AdEvent> events = std::move(queued_);
  queued_.clear();
  for (const AdEvent& event : events) {
    // Ids are collected before a handler runs, because a handler may change handlers_ and
    // invalidate iterators. One subscribed during this event misses it but can get a later event
    // of the same batch.
    std::vector<int> ids;
    for (const auto& [id, entry] : handlers_) {
      if (entry.first == event.type) ids.push_back(id);
    }
    for (int id : ids) {
      // Looked up again: an earlier handler may have unsubscribed this one.
      auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const auto& entry) { return entry.first == id; });
      if (it == handlers_.end()) continue;
      // A copy, since the handler may unsubscribe itself or grow handlers_ while it runs, which
      // would destroy or move the original.
      const Handler handler = it->second.second;
      if (handler) handler(event);
    }
  }
}

}  // namespace cw
