#include "game/game_manager.hpp"

#include "game/pref_keys.hpp"
#include "game/scene_names.hpp"
#include "platform/engine.hpp"

namespace cw {

GameManager* GameManager::_instance = nullptr;

void GameManager::Awake() {
  if (_instance && _instance != this) {
    engine().Destroy(gameObject());
  } else {
    _instance = this;
  }
  engine().DontDestroyOnLoad(gameObject());
}

void GameManager::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

void GameManager::Start() {
  if (_instance != this) return;
  auto& prefs = engine().prefs();
  Settings fresh;
  struct FloatSetting {
    const char* key;
    float defaultValue;
    float Settings::*field;
  };
  for (const auto& s : {FloatSetting{PrefKeys::Sens, 8.0f, &Settings::mouseSensitivity},
                        FloatSetting{PrefKeys::Sound, 1.0f, &Settings::soundValue}}) {
    if (prefs.HasKey(s.key)) {
      fresh.*s.field = prefs.GetFloat(s.key);
    } else {
      fresh.*s.field = s.defaultValue;
      prefs.SetFloat(s.key, s.defaultValue);
      prefs.Save();
    }
  }
  if (prefs.HasKey(PrefKeys::Qual)) {
    fresh.qualityLevel = prefs.GetInt(PrefKeys::Qual);
  } else {
    fresh.qualityLevel = 2;
    prefs.SetInt(PrefKeys::Qual, 2);
    prefs.Save();
  }
  settings = fresh;

  const auto names = engine().assets().List(AssetFolders::BuiltInLevels);
  for (std::size_t i = 0; i < names.size(); ++i) {
    levelsNames.push_back(names[i]);
    if (names[i] == loadName) ID = static_cast<int>(i);
  }
  setSkinIndex = prefs.GetInt(PrefKeys::SkinSelect);
  cash = prefs.GetInt(PrefKeys::Coins);
}

void GameManager::SaveCash() { engine().prefs().SetInt(PrefKeys::Coins, cash); }

}  // namespace cw
