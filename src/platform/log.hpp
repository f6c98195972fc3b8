#pragma once
// The game's one diagnostic log: console plus a file in the data directory.
// Lines are written exactly as given; tests read them through a LogCapture.
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cw {

class Log {
 public:
  static void Write(std::string_view message);
  // Opens (or re-opens) the log file; before this only the console receives lines.
  static void OpenFile(const std::filesystem::path& file);
  static void SetConsoleEnabled(bool enabled);
  // Writes buffered lines to the file; the engine calls it when it shuts down.
  static void Flush();
};

// Collects every line written while it lives; captures may nest.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  bool contains(std::string_view line) const;
  int count(std::string_view line) const;
  void clear();

 private:
  friend class Log;
  void append(std::string_view line);
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace cw
