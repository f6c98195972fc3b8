#include "platform/log.hpp"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace cw {
namespace {

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  bool consoleEnabled = true;
  std::vector<LogCapture*> captures;
};

// The logger is process-wide like any engine's console; captures hook into it for tests.
LogState& state() {
  static LogState s;
  return s;
}

std::shared_ptr<spdlog::logger> makeConsole() {
  auto sink = std::make_shared<spdlog::sinks::stdout_sink_mt>();
  auto logger = std::make_shared<spdlog::logger>("cubeworth", sink);
  logger->set_pattern("%v");
  return logger;
}

}  // namespace

void Log::Write(std::string_view message) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.consoleEnabled) {
    if (!s.console) s.console = makeConsole();
    s.console->info("{}", message);
  }
  if (s.file) {
    s.file->info("{}", message);
  }
  for (auto* capture : s.captures) capture->append(message);
}

void Log::OpenFile(const std::filesystem::path& file) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  try {
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), true);
    s.file = std::make_shared<spdlog::logger>("cubeworth_file", sink);
    s.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] %v");
    // Lines reach the file in batches: a write per line would cost more than the work it logs.
    s.file->flush_on(spdlog::level::warn);
  } catch (const spdlog::spdlog_ex&) {
    s.file.reset();  // An unwritable log file must not stop the game.
  }
}

void Log::Flush() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.file) s.file->flush();
  if (s.console) s.console->flush();
}

void Log::SetConsoleEnabled(bool enabled) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.consoleEnabled = enabled;
}

LogCapture::LogCapture() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::erase(s.captures, this);
}

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::contains(std::string_view line) const { return count(line) > 0; }

int LogCapture::count(std::string_view line) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

void LogCapture::append(std::string_view line) {
  std::lock_guard lock(mutex_);
  lines_.emplace_back(line);
}

}  // namespace cw
