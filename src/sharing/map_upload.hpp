#pragma once
// Sharing one created level: its file first, then the record that lists it. The record goes
// only after the file was accepted, so the server never lists a map without a file, and the
// player hears how it went.
#include <ctime>
#include <functional>
#include <string>

namespace cw {

class Engine;

struct MapUploadOutcome {
  bool uploaded = false;
  // "Uploaded", or why not, for the player.
  std::string message;
};

struct MapUploadJob {
  std::string folder;  // the map folder address
  std::string levelName;
  std::string author;
  std::tm localDate{};
};

// Reads the created level's file and sends it; done runs on the main loop when it is over.
// Nothing is sent when the file cannot be read.
void StartMapUpload(Engine& engine, const MapUploadJob& request, std::function<void(const MapUploadOutcome&)> done);

}  // namespace cw
