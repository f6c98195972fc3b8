#pragma once
// The analytics sink of the game: each event is one JSON object on a line of its own in
// "analytics.jsonl" in the data directory, written and flushed as it happens, so that a crash
// loses none that was reported. A file that cannot be written makes the report fail; the game
// goes on without it.
//
//   {"event":"level_up","level":3,"timestamp":"2024-05-01T12:00:00.250Z"}
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/analytics.hpp"

namespace cw {

class FileSystem;

class FileAnalytics : public Analytics {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  static constexpr const char* FILE_NAME = "analytics.jsonl";

  // The system clock unless told otherwise.
  explicit FileAnalytics(std::filesystem::path file, Clock clock = {});
  // The sink of the data directory.
  static std::unique_ptr<FileAnalytics> InDataDirectory(const FileSystem& files);

  bool LogLevelUp(int level) override;

  const std::filesystem::path& file() const { return file_; }

 private:
  bool append(const std::string& line);

  std::filesystem::path file_;
  Clock clock_;
};

// UTC with milliseconds, as the lines carry it: "2024-05-01T12:00:00.250Z".
std::string AnalyticsTimestamp(std::chrono::system_clock::time_point when);

}  // namespace cw
