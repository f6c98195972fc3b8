/*
 * Calls that give the provider an order are logged through record with the engine's precise time.
 * The readiness questions are answered straight from the public flags and leave no entry. Nothing
 * here sets a ready flag or raises an event by itself, so a test must do both.
 */
#include "platform/ads/scripted_ad_service.hpp"

#include <memory>

#include "platform/engine.hpp"

namespace cw {

std::vector<std::string> ScriptedAdService::callNames() const {
  std::vector<std::string> names;
  for (const Call& call : calls) names.push_back(call.name);
  return names;
}

std::vector<double> ScriptedAdService::timesOf(const std::string& name) const {
  std::vector<double> times;
  for (const Call& call : calls) {
    if (call.name == name) times.push_back(call.time);
  }
  return times;
}

void ScriptedAdService::record(std::string name) { calls.push_back({std::move(name), engine().time().preciseTime()}); }

// The flag becomes part of the logged name, so timesOf("SetClientSideCallbacks") finds nothing;
// ask for the name with "(true)" or "(false)".
void ScriptedAdService::SetClientSideCallbacks(bool enabled) {
  record(enabled ? "SetClientSideCallbacks(true)" : "SetClientSideCallbacks(false)");
}

Pending<std::string> ScriptedAdService::RequestAdvertiserId() {
  record("RequestAdvertiserId");
  return {};
}

bool ScriptedAdService::ValidateIntegration() {
  record("ValidateIntegration");
  return true;
}

void ScriptedAdService::Init(const std::string& key, const std::vector<AdUnit>& adUnits) {
  record("Init");
  appKey = key;
  units = adUnits;
}

void ScriptedAdService::LoadInterstitial() { record("LoadInterstitial"); }

void ScriptedAdService::ShowInterstitial() {
  record("ShowInterstitial");
  // A second show needs the test to set the flag again, while ShowRewardedVideo leaves its own
  // flag as it was.
  interstitialReady = false;
}

void ScriptedAdService::ShowRewardedVideo() { record("ShowRewardedVideo"); }

void ScriptedAdService::OnApplicationPause(bool paused) {
  record("OnApplicationPause");
  pauses.push_back(paused);
}

ScriptedAdService& InstallScriptedAdService(Engine& engine) {
  auto service = std::make_unique<ScriptedAdService>(engine);
  // Taken before the move, which leaves `service` null; the engine owns the object from then on.
  ScriptedAdService& twin = *service;
  engine.SetService<AdService>(std::move(service));
  return twin;
}

}  // namespace cw
