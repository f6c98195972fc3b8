#pragma once
// The room directory of one process: workers publish from their own threads.
#include <map>
#include <mutex>

#include "room_directory.hpp"

namespace cw::rooms {

class InMemoryRoomDirectory : public RoomDirectory {
 public:
  void Publish(int worker, std::vector<DirectoryEntry> rooms) override;
  std::optional<int> WorkerOf(const std::string& room) const override;
  std::size_t roomCount() const override;
  int playerCount() const override;
  int QuietestWorker(int workers) const override;

 private:
  mutable std::mutex mutex_;
  std::map<int, std::vector<DirectoryEntry>> byWorker_;
};

}  // namespace cw::rooms
