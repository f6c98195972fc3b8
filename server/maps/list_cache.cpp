/*
 * Turns the store's records into ready-made list bodies and shares them as snapshots that are
 * replaced, not edited. Current() returns the held snapshot while it is fresh, and otherwise
 * compares versions and rebuilds if needed. Two locks divide the work: rebuild_ admits one
 * rebuilding thread, while mutex_ covers the shared fields briefly and is not held during store
 * calls. Where both are held, rebuild_ is taken first.
 */
#include "list_cache.hpp"

#include <algorithm>

namespace cw::maps {
namespace {

// Indexed by ListKind, so the order must match the enum. The mark follows every item, the last
// included: ids 7 and 9 give "7*9*".
constexpr char kTerminators[5] = {'^', '&', '*', '&', '^'};

std::string itemOf(const MapRecord& r, ListKind kind, const std::string& link) {
  switch (kind) {
    case ListKind::Names: return r.name;
    case ListKind::Links: return link;
    case ListKind::Ids: return std::to_string(r.id);
    case ListKind::Likes: return std::to_string(r.likes);
    case ListKind::Authors: return r.author;
  }
  return "";
}

}  // namespace

std::shared_ptr<const ListSnapshot> BuildListSnapshot(std::vector<MapRecord> records, std::int64_t version,
                                                      const std::function<std::string(const MapRecord&)>& linkOf) {
  auto snap = std::make_shared<ListSnapshot>();
  snap->version = version;
  std::vector<std::string> links;
  links.reserve(records.size());
  // Ascending id is the Plain order, and also the starting point of the other two.
  std::sort(records.begin(), records.end(), [](const MapRecord& a, const MapRecord& b) { return a.id < b.id; });
  std::unordered_map<std::int32_t, std::size_t> linkIndex;
  for (std::size_t i = 0; i < records.size(); ++i) {
    links.push_back(linkOf(records[i]));
    // The sorted orders shuffle the records, so each link is found again by id, and linkOf runs
    // once per record.
    linkIndex[records[i].id] = i;
  }
  std::vector<const MapRecord*> order(records.size());
  for (int o = 0; o < 3; ++o) {
    for (std::size_t i = 0; i < records.size(); ++i) order[i] = &records[i];
    const auto newer = [](const MapRecord* a, const MapRecord* b) {
      if (a->createdAt != b->createdAt) return a->createdAt > b->createdAt;
      // The id settles equal times, so the order does not vary between rebuilds.
      return a->id > b->id;
    };
    if (o == static_cast<int>(ListOrder::Novelty)) {
      std::sort(order.begin(), order.end(), newer);
    } else if (o == static_cast<int>(ListOrder::Likes)) {
      std::sort(order.begin(), order.end(), [&](const MapRecord* a, const MapRecord* b) {
        if (a->likes != b->likes) return a->likes > b->likes;
        return newer(a, b);
      });
    }
    for (int k = 0; k < 5; ++k) {
      std::string body;
      for (const MapRecord* r : order) {
        body += itemOf(*r, static_cast<ListKind>(k), links[linkIndex[r->id]]);
        body += kTerminators[k];
      }
      snap->bodies[o][k] = std::make_shared<const std::string>(std::move(body));
      // Version 12, order 2 and kind 3 give "v12-23", with the quotes as part of the tag.
      snap->etags[o][k] = "\"v" + std::to_string(version) + "-" + std::to_string(o) + std::to_string(k) + "\"";
    }
  }
  // Moving the records out must wait until here, because order points into them.
  for (auto& r : records) snap->byId.emplace(r.id, std::move(r));
  return snap;
}

ListCache::ListCache(MapStore& store, std::function<std::string(const MapRecord&)> linkOf,
                     std::chrono::milliseconds refresh)
    : store_(store), linkOf_(std::move(linkOf)), refresh_(refresh) {}

void ListCache::Invalidate() {
  std::lock_guard lock(mutex_);
  dirty_ = true;
}

std::shared_ptr<const ListSnapshot> ListCache::Current() {
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(mutex_);
    if (snapshot_ && !dirty_ && now - lastCheck_ < refresh_) return snapshot_;
  }
  // One thread rebuilds; the others wait for its result rather than all reading the store.
  std::lock_guard building(rebuild_);
  std::int64_t knownVersion = -1;
  {
    std::lock_guard lock(mutex_);
    // Another thread may have finished a rebuild during the wait. Its lastCheck_ can be later than
    // now, and the negative difference still counts as fresh.
    if (snapshot_ && !dirty_ && now - lastCheck_ < refresh_) return snapshot_;
    knownVersion = snapshot_ ? snapshot_->version : -1;
  }
  auto version = store_.Version();
  // Falls back to the old snapshot, or null if there is none. lastCheck_ is unchanged, so the next
  // call tries again. snapshot_ is written only under rebuild_, held here.
  if (!version) return snapshot_;
  bool wasDirty;
  {
    std::lock_guard lock(mutex_);
    wasDirty = dirty_;
    lastCheck_ = now;
    if (*version == knownVersion && !wasDirty) return snapshot_;
    // Cleared before the records are read, so an Invalidate() during the read sets it again and
    // causes another rebuild.
    dirty_ = false;
  }
  auto records = store_.AllRecords();
  if (!records) {
    std::lock_guard lock(mutex_);
    // Without this, the next calls would take the old snapshot for fresh although the change was
    // never read.
    dirty_ = true;
    return snapshot_;
  }
  auto fresh = BuildListSnapshot(std::move(*records), *version, linkOf_);
  std::lock_guard lock(mutex_);
  snapshot_ = fresh;
  return snapshot_;
}

}  // namespace cw::maps

