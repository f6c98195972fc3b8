/*
 * Holds the last report of each worker in a map, which Publish replaces whole. Queries are worked
 * out from that map on each call, so they are as old as the reports. One mutex covers publishing
 * and reading.
 */
#include "in_memory_room_directory.hpp"

#include <limits>

namespace cw::rooms {

void InMemoryRoomDirectory::Publish(int worker, int players, std::vector<DirectoryEntry> rooms) {
  std::lock_guard lock(mutex_);
  byWorker_[worker] = WorkerState{players, std::move(rooms)};
}

std::optional<int> InMemoryRoomDirectory::WorkerOf(const std::string& room) const {
  std::lock_guard lock(mutex_);
  for (const auto& [worker, state] : byWorker_) {
    for (const DirectoryEntry& e : state.rooms) {
      if (e.room == room) return worker;
    }
  }
  return std::nullopt;
}

std::size_t InMemoryRoomDirectory::roomCount() const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (const auto& [worker, state] : byWorker_) n += state.rooms.size();
  return n;
}

int InMemoryRoomDirectory::playerCount() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& [worker, state] : byWorker_) n += state.players;
  return n;
}

int InMemoryRoomDirectory::QuietestWorker(int workers) const {
  std::lock_guard lock(mutex_);
  int best = 0;
  int fewest = std::numeric_limits<int>::max();
  for (int w = 0; w < workers; ++w) {
    auto it = byWorker_.find(w);
    // A worker that has not published counts as having no players, so new rooms can go to it.
    const int n = it == byWorker_.end() ? 0 : it->second.players;
    // Strictly less, so a tie goes to the lowest index: counts 3, 1, 1 give worker 1.
    if (n < fewest) {
      fewest = n;
      best = w;
    }
  }
  return best;
}

}  // namespace cw::rooms
