/*
 * Keeps one object alive across scenes that starts the ad provider and decides when interstitials
 * are loaded and shown. Awake claims the singleton entries and reads the settings, Start
 * initialises the provider and begins the timed move to the next scene, and later calls to
 * ShowInst draw the odds. Loading is asked for ahead of showing, and a won draw schedules the next
 * load. With no ad service the scene change still happens.
 */
#include "shop/ads_manager.hpp"

#include <sstream>
#include <string>

#include "platform/ads/ad_service.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace cw {
namespace {

// "3", "8", "0.5": the seconds as a player would write them.
std::string secondsText(float seconds) {
  std::ostringstream out;
  out << seconds;
  return out.str();
}

}  // namespace

AdsManager* AdsManager::Instance(const Engine& engine) { return engine.singletons().Get<AdsManager>(); }

void AdsManager::Awake() {
  AdsManager* current = Instance(engine());
  if (current && current != this) {
    engine().Destroy(gameObject());
    return;
  }
  engine().singletons().Set(this);
  engine().singletons().Set<InterstitialOffer>(this);
  engine().DontDestroyOnLoad(gameObject());
  settings_ = LoadAdsSettings(engine().assets());
}

void AdsManager::OnDestroy() {
  // A rejected copy must not clear the entries that belong to the surviving manager.
  if (Instance(engine()) != this) return;
  if (AdService* service = ads()) {
    // The availability handler captures this, so it has to be removed before the object goes.
    for (int id : subscriptions_) service->Unsubscribe(id);
  }
  subscriptions_.clear();
  engine().singletons().Clear(this);
  engine().singletons().Clear<InterstitialOffer>(this);
}

AdService* AdsManager::ads() const { return engine().service<AdService>(); }

void AdsManager::Start() {
  // Keeps a copy that lost in Awake from initialising the provider a second time.
  if (Instance(engine()) != this) return;
  Log::Write("AdsManager: Start");
  AdService* service = ads();
  if (service) {
    service->SetClientSideCallbacks(true);
    // Asked for as the provider expects; the game has no use for the answer.
    service->RequestAdvertiserId();
    service->ValidateIntegration();
    Log::Write("AdsManager: Init ads");
    service->Init(settings_.appKey, settings_.adUnits);
  } else {
    Log::Write("AdsManager: no ad service, the run goes without ads");
  }
  StartCoroutine(wait());
  if (service) subscribe(*service);
}

void AdsManager::subscribe(AdService& service) {
  for (AdEventType type : ALL_AD_EVENT_TYPES) {
    if (type == AdEventType::RewardedVideoAvailabilityChanged) {
      subscriptions_.push_back(service.Subscribe(type, [this](const AdEvent& event) { RewardLoaded = event.available; }));
    } else {
      // Heard and left alone: no ad outcome is ever shown to the player.
      subscriptions_.push_back(service.Subscribe(type, [](const AdEvent&) {}));
    }
  }
}

Routine AdsManager::wait() {
  co_await WaitForSeconds{settings_.sceneLoadDelay};
  LoadInst();
  engine().scenes().LoadScene(1);
}

void AdsManager::ShowInst() {
  if (!firstInst) {
    firstInst = true;
    return;
  }
  const int r = engine().random().Range(0, settings_.interstitialDraw);
  // With the built-in values the draw is 0 to 11 and 0 to 3 lose, so 4 of 12 chances pass without
  // an ad or a reload.
  if (r <= settings_.interstitialDrawLosesUpTo) return;
  Log::Write("ShowAds");
  float t = settings_.reloadWhenNoneReady;
  if (AdService* service = ads(); service && service->IsInterstitialReady()) {
    service->ShowInterstitial();
    t = settings_.reloadAfterShown;
  }
  StartCoroutine(LoadInstTimer(t));
}

Routine AdsManager::LoadInstTimer(float t) {
  Log::Write("LoadAds " + secondsText(t));
  co_await WaitForSeconds{t};
  LoadInst();
}

void AdsManager::LoadInst() {
  Log::Write("VoidLoadAds");
  if (AdService* service = ads()) service->LoadInterstitial();
}

void AdsManager::OnApplicationPause(bool paused) {
  Log::Write(std::string("OnApplicationPause: ") + (paused ? "true" : "false"));
  if (AdService* service = ads()) service->OnApplicationPause(paused);
}

}  // namespace cw
