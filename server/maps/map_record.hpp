#pragma once
// What the map server keeps of one shared level and of an upload waiting for its record.
#include <cstdint>
#include <string>

namespace cw::maps {

struct MapRecord {
  std::int32_t id = 0;
  std::string name;
  std::string author;
  // As the uploader's client wrote it ("2024:03:09"); shown, never interpreted.
  std::string date;
  // The stored file's name in the level folder, chosen by the server.
  std::string fileKey;
  std::int64_t size = 0;
  // Seconds since the epoch when the record was accepted: the novelty order.
  std::int64_t createdAt = 0;
  std::int32_t likes = 0;
};

// A level file that arrived and waits for the record that lists it.
struct PendingUpload {
  std::string address;
  std::string name;
  std::string fileKey;
  std::int64_t size = 0;
  std::int64_t receivedAt = 0;
};

struct NewRecord {
  std::string name;
  std::string author;
  std::string date;
  std::string fileKey;
  std::int64_t size = 0;
  std::int64_t createdAt = 0;
  std::string address;
};

}  // namespace cw::maps
