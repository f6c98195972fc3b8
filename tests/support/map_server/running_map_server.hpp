#pragma once
// The real map server program, started on a free loopback port for one test and stopped after.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/child_process.hpp"
#include "support/temp_dir.hpp"

namespace cw::test {

enum class MapBackend { Sqlite, Postgres };
const char* BackendName(MapBackend backend);

// A database of its own for one test: an SQLite file in the server's folder, or a new database
// in the test cluster that the test command started.
class TestDatabase {
 public:
  explicit TestDatabase(MapBackend backend);
  ~TestDatabase();
  // "" when the backend cannot be had here (the reason is in error()).
  const std::string& url() const { return url_; }
  const std::string& error() const { return error_; }

 private:
  MapBackend backend_;
  std::string url_;
  std::string error_;
  std::string name_;
};

class RunningMapServer {
 public:
  // database: "" for SQLite in the server's own data folder.
  static std::unique_ptr<RunningMapServer> Start(const std::string& database, std::vector<std::string> extraArgs = {},
                                                 const std::filesystem::path& dataDir = {});
  ~RunningMapServer();

  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:PORT"
  std::string base() const;
  // The map folder address the game's client talks to.
  std::string folder() const { return base() + "/UploadPlayersLevel"; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  std::string log() const;
  bool running() { return process_.Running(); }
  void Stop() { process_.Stop(); }

 private:
  TempDir ownDir_;
  std::filesystem::path dataDir_;
  ChildProcess process_;
  std::uint16_t port_ = 0;
};

// A level file of the game, for uploads.
std::string BuiltInLevelBytes(int number);

}  // namespace cw::test
