#pragma once
// The game's one diagnostic log: console plus a file in the data directory.
// Lines are written exactly as given; tests read them through a LogCapture.
// The file and captures receive every line; the console only those at or above its level.
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cw {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Write(std::string_view message);
  static void Warn(std::string_view message);
  static void Error(std::string_view message);
  // Opens (or re-opens) the log file; before this only the console receives lines.
  static void OpenFile(const std::filesystem::path& file);
  static void SetConsoleEnabled(bool enabled);
  // Lines below this level reach only the file and captures; warnings and errors go to stderr.
  static void SetConsoleLevel(LogLevel level);
  // Writes buffered lines to the file; the engine calls it when it shuts down.
  static void Flush();

 private:
  static void write(LogLevel level, std::string_view message);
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
