#pragma once
// The public lists, kept ready as reply bodies. Three orders, five parallel lists each, built
// from one snapshot of the records so the five lists of an order always agree.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "map_record.hpp"
#include "map_store.hpp"

namespace cw::maps {

enum class ListOrder { Plain = 0, Novelty = 1, Likes = 2 };
enum class ListKind { Names = 0, Links = 1, Ids = 2, Likes = 3, Authors = 4 };

struct ListSnapshot {
  std::int64_t version = -1;
  // [order][kind]
  std::array<std::array<std::shared_ptr<const std::string>, 5>, 3> bodies;
  std::array<std::array<std::string, 5>, 3> etags;
  std::unordered_map<std::int32_t, MapRecord> byId;
};

// Builds the snapshot of the records; linkOf gives the download link of a record.
std::shared_ptr<const ListSnapshot> BuildListSnapshot(std::vector<MapRecord> records, std::int64_t version,
                                                      const std::function<std::string(const MapRecord&)>& linkOf);

class ListCache {
 public:
  // refresh: how often the store's version is looked at for changes made by other processes.
  ListCache(MapStore& store, std::function<std::string(const MapRecord&)> linkOf,
            std::chrono::milliseconds refresh);

  // The current snapshot; rebuilt first when this process changed the store or the store's
  // version moved on. Null only when the store cannot be read and nothing was built yet.
  std::shared_ptr<const ListSnapshot> Current();
  // Called after this process changed records or likes.
  void Invalidate();

 private:
  MapStore& store_;
  std::function<std::string(const MapRecord&)> linkOf_;
  std::chrono::milliseconds refresh_;
  std::mutex mutex_;
  std::mutex rebuild_;
  std::shared_ptr<const ListSnapshot> snapshot_;
  bool dirty_ = true;
  std::chrono::steady_clock::time_point lastCheck_{};
};

}  // namespace cw::maps
