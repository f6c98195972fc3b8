#pragma once
// The room directory of one process: workers publish from their own threads.
#include <map>
#include <mutex>

#include "room_directory.hpp"

namespace cw::rooms {

class InMemoryRoomDirectory : public RoomDirectory {
 public:
  void Publish(int worker, int players, std::vector<DirectoryEntry> rooms) override;
  std::optional<int> WorkerOf(const std::string& room) const override;
  std::size_t roomCount() const override;
  int playerCount() const override;
  int QuietestWorker(int workers) const override;

 private:
  mutable std::mutex mutex_;
  struct WorkerState {
    int players = 0;
    std::vector<DirectoryEntry> rooms;
  };
  std::map<int, WorkerState> byWorker_;
};

}  // namespace cw::rooms
