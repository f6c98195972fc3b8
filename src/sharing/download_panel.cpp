/*
 * Rebuilds the level list from the folder on each Open: old entries are destroyed, the .txt files
 * are sorted and one entry is made per file. A slot finds its level by its index in the panel's
 * levelSlots, so entries and list must be filled in step. Load leaves the choice in GameManager
 * before the play scene starts loading, while DeleteFile only hands the file's path to the
 * confirmation window.
 */
#include "sharing/download_panel.hpp"

#include <algorithm>
#include <filesystem>

#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "game/selection_window_animation.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/ui/text_label.hpp"
#include "storage/save_system.hpp"

namespace cw {
namespace fs = std::filesystem;

void DownloadPanel::OnEnable() {
  if (opened_) return;
  opened_ = true;
  Open();
}

void DownloadPanel::Open() {
  // Set here too, so that an Open called before the first OnEnable is not followed by a second
  // filling.
  opened_ = true;
  levelSlots.clear();
  Log::Write(std::to_string(levelSlots.size()));
  if (ruler) {
    for (int i = ruler->childCount() - 1; i >= 0; --i) engine().Destroy(ruler->GetChild(i));
  }
  const fs::path folder = SaveSystem::DownloadedLevelsFolder(engine().files());
  std::vector<fs::path> files;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives no entries instead of throwing, and
  // messageText is shown.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  // By name, any case: the file system's own order changes from machine to machine.
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    std::string x = a.stem().string(), y = b.stem().string();
    // The unsigned char parameter matters: tolower is undefined for most negative values, and
    // bytes above 127 are negative where plain char is signed.
    std::transform(x.begin(), x.end(), x.begin(), [](unsigned char c) { return std::tolower(c); });
    std::transform(y.begin(), y.end(), y.begin(), [](unsigned char c) { return std::tolower(c); });
    return x < y;
  });
  if (messageText) messageText->SetActive(files.empty());
  for (std::size_t a = 0; a < files.size(); ++a) {
    GameObject* entry = engine().Instantiate(slotTemplate);
    if (!entry) break;
    entry->SetName("slot " + std::to_string(a));
    entry->SetParent(ruler, false);
    auto* slot = entry->GetComponent<DownloadSlot>();
    const std::string level = files[a].stem().string();
    // Added before the component check, so that index a still fits its file when an entry has no
    // DownloadSlot.
    levelSlots.push_back({level});
    if (!slot) continue;
    slot->nameFile = files[a].string();
    slot->id = static_cast<int>(a);
    slot->dP = this;
    slot->loadScreeen = loadScreen;
    slot->deleteWindow = deleteWindow;
    if (slot->levelName) slot->levelName->text = level;
  }
}

void DownloadSlot::Load() {
  GameManager* gm = GameManager::Instance(engine());
  if (!gm || !dP || id < 0 || id >= static_cast<int>(dP->levelSlots.size())) return;
  gm->creativeMode = false;
  gm->loadCreative = true;
  gm->loadDownloadCreative = true;
  gm->loadName = dP->levelSlots[static_cast<std::size_t>(id)].level;
  if (loadScreeen) loadScreeen->SetActive(true);
  StartCoroutine(LoadAsync());
}

Routine DownloadSlot::LoadAsync() {
  auto operation = engine().scenes().LoadSceneAsync(SceneNames::Play);
  while (operation && !operation->isDone) co_await NextFrame{};
}

void DownloadSlot::DeleteFile() {
  if (!deleteWindow) return;
  auto* window = deleteWindow->GetComponent<SelectionWindowAnimation>();
  if (!window) return;
  window->file = nameFile;
  window->Open();
}

}  // namespace cw
