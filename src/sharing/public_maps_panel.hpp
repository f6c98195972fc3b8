#pragma once
// The public map browser: the five lists of one sort order, twelve maps a page, paging, sort,
// refresh, a search over names and authors, and likes remembered on the device.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "sharing/map_thumbnails.hpp"

namespace cw {

class Dropdown;
class GameObject;
class TextLabel;

class PublicMapsPanel : public Component {
 public:
  static constexpr int SlotsPerPage = 12;

  std::string url;  // the map folder address
  int nC = 0;
  int lC = 0;
  bool check = false;
  int numb = 0;
  int setFilter = 2;
  int page = 0;
  std::vector<GameObject*> slots;
  std::vector<std::string> names;
  std::vector<std::string> links;
  std::vector<std::int32_t> id;
  std::vector<std::int32_t> likes;
  std::vector<std::string> autor;
  std::string slotTemplate;
  GameObject* ruler = nullptr;
  Dropdown* dropdown = nullptr;
  GameObject* leftBut = nullptr;
  GameObject* rightBut = nullptr;
  // Shows why the lists could not be read; hidden otherwise.
  TextLabel* statusText = nullptr;

  void FilterZero();
  void UpdateList();
  void Left();
  void Right();
  void FillingPanel();
  // Shows only the maps whose name or author holds the text (any case); empty shows all.
  void Search(const std::string& text);

  // The map count the pages are cut from: the maps the search lets through.
  int mapCount() const { return static_cast<int>(shown_.size()); }
  // The map (index into the five lists) that slot j of the current page shows, -1 for none.
  int mapOfSlot(int slot) const;
  bool IsLiked(std::int32_t mapId) const;

 protected:
  void Start() override;
  void Update() override;

 private:
  void startLists();
  void refresh();
  void fillSlot(GameObject* slot, int map);
  void showPage();
  void applySearch();
  bool listsComplete() const;

  // Replies of an earlier refresh are dropped: only this refresh's lists are filled.
  int generation_ = 0;
  // Lists of unequal length (a list changed on the server between two of the five requests)
  // get one more refresh before the panel gives up with a message.
  bool retried_ = false;
  int repliesIn_ = 0;
  std::string search_;
  std::vector<int> shown_;
  MapThumbnails thumbnails_;
};

}  // namespace cw
