/*
 * Keeps one game manager registered across scenes and loads the player's stored state into it.
 * Awake claims the singleton slot and installs the world host, or destroys its own object if
 * another manager holds the slot. Start then fills the settings, level list, skin and coins from
 * preferences and assets, and OnDestroy withdraws both registrations.
 */
#include "game/game_manager.hpp"

#include "game/option_panel.hpp"
#include "game/pref_keys.hpp"
#include "game/setting_defaults.hpp"
#include "game/start_quality.hpp"
#include "storage/level_folders.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render/render_system.hpp"

namespace cw {

GameManager* GameManager::Instance(const Engine& engine) { return engine.singletons().Get<GameManager>(); }

void GameManager::Awake() {
  GameManager* current = Instance(engine());
  if (current && current != this) {
    engine().Destroy(gameObject());
  } else {
    engine().singletons().Set(this);
    // Only the manager that takes the slot creates a host, which is why OnDestroy checks
    // worldHost_ for null.
    worldHost_ = std::make_unique<GameWorldHost>(engine());
    engine().singletons().Set<WorldHost>(worldHost_.get());
  }
  engine().DontDestroyOnLoad(gameObject());
}

void GameManager::OnDestroy() {
  engine().singletons().Clear(this);
  if (worldHost_) engine().singletons().Clear<WorldHost>(worldHost_.get());
}

void GameManager::Start() {
  // Keeps a duplicate that is still waiting for its destruction from loading settings and applying
  // the volume.
  if (Instance(engine()) != this) return;
  auto& prefs = engine().prefs();
  Settings fresh;
  struct FloatSetting {
    const char* key;
    float defaultValue;
    float Settings::*field;
  };
  for (const auto& s : {FloatSetting{PrefKeys::Sens, SettingDefaults::mouseSensitivity, &Settings::mouseSensitivity},
                        FloatSetting{PrefKeys::Sound, SettingDefaults::soundValue, &Settings::soundValue}}) {
    if (prefs.HasKey(s.key)) {
      fresh.*s.field = prefs.GetFloat(s.key);
    } else {
      // A missing value is stored as well as used, so the next run finds the key.
      fresh.*s.field = s.defaultValue;
      prefs.SetFloat(s.key, s.defaultValue);
      prefs.Save();
    }
  }
  if (prefs.HasKey(PrefKeys::Qual)) {
    fresh.qualityLevel = prefs.GetInt(PrefKeys::Qual);
  } else {
    // A first run on a software renderer starts where it still holds its frame rate.
    auto rule = LoadSoftwareRendererRule(engine().assets());
    if (!rule) Log::Write("Graphics: " + rule.error());
    const std::string renderer = RenderSystem::Of(engine()).device().rendererName();
    // If the rule failed to load, the error has been logged above and an empty rule is used
    // instead.
    fresh.qualityLevel = StartQualityLevel(std::nullopt, renderer, std::move(rule).valueOr({}));
    if (fresh.qualityLevel != SettingDefaults::qualityLevel) {
      Log::Write("Graphics: " + renderer + " draws in software; starting at quality " + std::to_string(fresh.qualityLevel));
    }
    prefs.SetInt(PrefKeys::Qual, fresh.qualityLevel);
    prefs.Save();
  }
  // Stored as an integer, with anything but 0 meaning on. Unlike the settings above, a missing key
  // is not written back.
  fresh.ghost = prefs.GetInt(PrefKeys::Ghost, SettingDefaults::ghost ? 1 : 0) != 0;
  settings = fresh;
  ApplySoundVolume(engine(), settings.soundValue);

  const auto names = engine().assets().List(LevelFolders::BuiltIn);
  for (std::size_t i = 0; i < names.size(); ++i) {
    levelsNames.push_back(names[i]);
    // ID is the position in levelsNames, which the next-level logic counts on. It keeps its
    // earlier value when loadName matches no built-in level.
    if (names[i] == loadName) ID = static_cast<int>(i);
  }
  setSkinIndex = prefs.GetInt(PrefKeys::SkinSelect);
  cash = prefs.GetInt(PrefKeys::Coins);
}

// Stores cash as it stands, so callers change the field first.
void GameManager::SaveCash() { engine().prefs().SetInt(PrefKeys::Coins, cash); }

}  // namespace cw
