#pragma once
// Which worker holds which room. Room logic asks it and tells it; it never reaches into a
// worker. Here the workers are threads of one process and the directory lives in memory; on
// several machines a Redis directory takes its place (docs/scaling.md).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace cw::rooms {

struct DirectoryEntry {
  std::string room;
  int worker = 0;
};

class RoomDirectory {
 public:
  virtual ~RoomDirectory() = default;
  // The worker's rooms and player count now, replacing what it said before.
  virtual void Publish(int worker, int players, std::vector<DirectoryEntry> rooms) = 0;
  // The worker of a room of that name, if any worker holds one.
  virtual std::optional<int> WorkerOf(const std::string& room) const = 0;
  virtual std::size_t roomCount() const = 0;
  virtual int playerCount() const = 0;
  // The worker a new room should go to: the one with the fewest players.
  virtual int QuietestWorker(int workers) const = 0;
};

}  // namespace cw::rooms
