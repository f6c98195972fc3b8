/*
 * Reads five parallel lists over HTTP, where one index across all of them describes one map, and
 * shows them as pages of reusable slots. startLists sends the requests and the replies append to
 * the vectors in whatever order they come; Update polls until all five are in, compares their
 * lengths, then builds the filter and the slots. shown_ stands between the lists and the screen:
 * it holds the list indices that pass the search, and paging counts in it, not in the lists. A
 * refresh empties the lists and starts that path again, while the search text and sort order carry
 * over.
 */
#include "sharing/public_maps_panel.hpp"

#include <algorithm>
#include <cctype>

#include "game/pref_keys.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/net/http_client.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/ui_image.hpp"
#include "sharing/download_map_script.hpp"
#include "sharing/map_list_reader.hpp"
#include "sharing/map_requests.hpp"
#include "sharing/map_server_settings.hpp"

namespace cw {
namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

void PublicMapsPanel::Start() {
  url = MapFolderAddress(MapServerBaseAddress(engine()));
  numb = engine().prefs().GetInt(PrefKeys::QuantityLike, 0);
  if (dropdown) {
    // Showing the current sort order is not a choice by the player, so it is set without a
    // notification. Later choices reach FilterZero, which refreshes.
    dropdown->SetValueWithoutNotify(setFilter);
    dropdown->onValueChanged.push_back([this](int) { FilterZero(); });
  }
  startLists();
}

void PublicMapsPanel::startLists() {
  HttpClient* http = engine().service<HttpClient>();
  if (!http) return;
  // Each batch of requests remembers its own number. If batch 1 is still open when a refresh
  // starts batch 2, its replies find 1 != 2 and add nothing to the new lists.
  const int generation = ++generation_;
  repliesIn_ = 0;
  if (statusText) statusText->gameObject()->SetActive(false);
  for (MapList list : {MapList::Names, MapList::Links, MapList::Ids, MapList::Likes, MapList::Authors}) {
    http->Send(MapListRequest(url, list, setFilter), [this, list, generation](const HttpReply& reply) {
      if (generation != generation_) return;  // an earlier refresh's reply
      // Counted before the success test, so a failed reply also counts; its list stays empty, and
      // listsComplete then keeps Update from filling the panel.
      ++repliesIn_;
      if (!reply.succeeded()) {
        Log::Write(reply.error);
        if (statusText) {
          statusText->text = "The map server cannot be reached.";
          statusText->gameObject()->SetActive(true);
        }
        return;
      }
      const std::string body = reply.text();
      const char terminator = MapListTerminator(list);
      switch (list) {
        case MapList::Names: {
          auto items = ReadTextList(body, terminator);
          names.insert(names.end(), items.begin(), items.end());
          break;
        }
        case MapList::Links: {
          auto items = ReadTextList(body, terminator);
          links.insert(links.end(), items.begin(), items.end());
          break;
        }
        case MapList::Ids: {
          auto items = ReadNumberList(body, terminator, true);
          id.insert(id.end(), items.begin(), items.end());
          break;
        }
        case MapList::Likes: {
          auto items = ReadNumberList(body, terminator);
          likes.insert(likes.end(), items.begin(), items.end());
          break;
        }
        case MapList::Authors: {
          auto items = ReadTextList(body, terminator);
          autor.insert(autor.end(), items.begin(), items.end());
          break;
        }
      }
    });
  }
}

bool PublicMapsPanel::listsComplete() const {
  return !names.empty() && !links.empty() && !id.empty() && !likes.empty() && !autor.empty();
}

void PublicMapsPanel::Update() {
  // check makes this run once per refresh. A list with items is not proof enough that the other
  // requests have ended, hence the reply count beside it.
  if (!check && listsComplete() && repliesIn_ == 5) {
    const std::size_t n = id.size();
    // With unequal lengths an index would pair one map's name with another's link. The first
    // mismatch fetches everything again; a second one shows the message.
    if (names.size() != n || links.size() != n || likes.size() != n || autor.size() != n) {
      Log::Write("Map lists of unequal length: " + std::to_string(names.size()) + " " + std::to_string(links.size()) +
                 " " + std::to_string(id.size()) + " " + std::to_string(likes.size()) + " " +
                 std::to_string(autor.size()));
      if (!retried_) {
        retried_ = true;
        refresh();
        return;
      }
      // Marks the lists as dealt with, so the mismatch is not logged again every frame.
      check = true;
      if (statusText) {
        statusText->text = "The map list changed while it was read. Refresh to try again.";
        statusText->gameObject()->SetActive(true);
      }
      return;
    }
    // The filter comes first because FillingPanel reads shown_, which is empty after a refresh.
    applySearch();
    FillingPanel();
    check = true;
  }
  const int count = mapCount();
  if (leftBut && rightBut) {
    if (page == 0) {
      leftBut->SetActive(false);
      rightBut->SetActive(true);
    } else {
      leftBut->SetActive(true);
      // With 30 maps, page 1 gives 24 < 30 and the button stays; page 2 gives 36 < 30, which is
      // false, and it hides.
      rightBut->SetActive((page + 1) * SlotsPerPage < count);
    }
    if (count <= SlotsPerPage - 1) rightBut->SetActive(false);
  }
}

// Creates a full page of slots even for fewer maps and hides the spare ones, so that showPage can
// reuse them for any later page or search.
void PublicMapsPanel::FillingPanel() {
  for (int i = 0; i < SlotsPerPage; ++i) {
    GameObject* slot = engine().Instantiate(slotTemplate);
    if (!slot) return;
    slot->SetParent(ruler, false);
    if (i < mapCount()) {
      fillSlot(slot, shown_[static_cast<std::size_t>(i)]);
    } else {
      slot->SetActive(false);
    }
    slots.push_back(slot);
  }
}

// k is an index into the five lists, not a slot position; callers translate through shown_ first.
void PublicMapsPanel::fillSlot(GameObject* slot, int k) {
  auto* script = slot->GetComponent<DownloadMapScript>();
  if (!script) return;
  const auto at = static_cast<std::size_t>(k);
  if (at >= names.size() || at >= links.size() || at >= id.size() || at >= likes.size() || at >= autor.size()) {
    Log::Write("Map slot " + std::to_string(k) + " beyond the lists: " + std::to_string(names.size()) + " " +
               std::to_string(links.size()) + " " + std::to_string(id.size()) + " " + std::to_string(likes.size()) +
               " " + std::to_string(autor.size()));
    return;
  }
  script->urlDownload = links[at];
  script->nameFile = names[at];
  script->id = id[at];
  script->likes = likes[at];
  script->autorText = autor[at];
  script->likeSet = IsLiked(script->id);
  script->panel = this;
  if (script->statusText) script->statusText->text.clear();
  if (UiImage* picture = script->thumbnail) {
    picture->sprite = Sprite{};
    picture->color = script->thumbnailPlaceholder;
    const std::int32_t mapId = script->id;
    // The picture may arrive much later. The callback tests the alive flag before it touches
    // script, then compares ids, because paging reuses the slot for another map.
    thumbnails_.Request(engine(), url, mapId, [picture, script, mapId, alive = script->aliveFlag()](std::shared_ptr<Texture> t) {
      // The slot may show another map by now, or be gone.
      if (!*alive || script->id != mapId) return;
      picture->sprite.texture = std::move(t);
      picture->color = glm::vec4(1.0f);
    });
  }
}

bool PublicMapsPanel::IsLiked(std::int32_t mapId) const {
  PreferenceStore& prefs = engine().prefs();
  const int stored = prefs.GetInt(PrefKeys::QuantityLike, 0);
  for (int k = 1; k <= stored; ++k) {
    // A missing entry reads as 0 and would match a map whose id is 0; HasKey rules that out.
    if (prefs.GetInt(PrefKeys::Like(k), 0) == mapId && prefs.HasKey(PrefKeys::Like(k))) return true;
  }
  return false;
}

void PublicMapsPanel::FilterZero() {
  if (dropdown) setFilter = dropdown->value();
  Log::Write(std::to_string(setFilter) + "Filter");
  // Each choice by the player gets its own single automatic retry. Update's retry calls refresh
  // directly and leaves the flag set, which keeps it from looping.
  retried_ = false;
  refresh();
}

void PublicMapsPanel::UpdateList() {
  retried_ = false;
  refresh();
}

// The lists must be emptied before startLists, since replies append to them. Clearing check lets
// Update process the new batch.
void PublicMapsPanel::refresh() {
  thumbnails_.Clear();
  for (GameObject* slot : slots) engine().Destroy(slot);
  slots.clear();
  names.clear();
  links.clear();
  id.clear();
  likes.clear();
  autor.clear();
  shown_.clear();
  startLists();
  check = false;
  page = 0;
}

int PublicMapsPanel::mapOfSlot(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(slots.size()) || !slots[static_cast<std::size_t>(slot)]->activeSelf()) {
    return -1;
  }
  // On page 1, slot 3 gives k = 15, and shown_[15] is the map's index in the lists.
  const int k = page * SlotsPerPage + slot;
  return k < mapCount() ? shown_[static_cast<std::size_t>(k)] : -1;
}

void PublicMapsPanel::Right() {
  if (mapCount() < SlotsPerPage + 1) return;
  // The last page holds maps: a press past it changes nothing.
  if ((page + 1) * SlotsPerPage >= mapCount()) return;
  ++page;
  showPage();
}

void PublicMapsPanel::Left() {
  if (page == 0) return;
  --page;
  showPage();
}

// Refills the existing slots for the current page. With 30 maps, page 2 starts at k = 24, so slots
// 0 to 5 are filled and the other six hidden.
void PublicMapsPanel::showPage() {
  for (int j = 0; j < static_cast<int>(slots.size()); ++j) {
    const int k = page * SlotsPerPage + j;
    GameObject* slot = slots[static_cast<std::size_t>(j)];
    slot->SetActive(k < mapCount());
    if (k < mapCount()) fillSlot(slot, shown_[static_cast<std::size_t>(k)]);
  }
}

void PublicMapsPanel::Search(const std::string& text) {
  search_ = lower(text);
  if (!check) return;  // applied when the lists are complete
  applySearch();
  // A narrower result may have fewer pages than the one being viewed, so the view returns to the
  // first.
  page = 0;
  if (slots.empty()) {
    FillingPanel();
  } else {
    showPage();
  }
}

// Rebuilds shown_ in list order, so the server's sorting survives the search.
void PublicMapsPanel::applySearch() {
  shown_.clear();
  for (int k = 0; k < static_cast<int>(id.size()); ++k) {
    const auto at = static_cast<std::size_t>(k);
    if (search_.empty() || lower(names[at]).find(search_) != std::string::npos ||
        lower(autor[at]).find(search_) != std::string::npos) {
      shown_.push_back(k);
    }
  }
}

}  // namespace cw
