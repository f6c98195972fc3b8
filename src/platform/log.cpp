/*
 * Sends each message to the console, to a log file and to the live LogCapture objects, all under
 * one process-wide mutex. Write, Warn and Error only choose a level and pass on to write().
 * Console loggers are made on first use, the file logger by OpenFile. A LogCapture registers
 * itself when constructed and leaves when destroyed, and in between it receives every line, even
 * those the console settings hold back.
 */
#include "platform/log.hpp"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace cw {
namespace {

struct LogState {
  // Guards all fields below. The captures are not owned; the pointers stay good because each
  // capture removes itself in its destructor.
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> errorConsole;
  LogLevel consoleLevel = LogLevel::Info;
  std::shared_ptr<spdlog::logger> file;
  bool consoleEnabled = true;
  std::vector<LogCapture*> captures;
};

// The logger is process-wide like any engine's console; captures hook into it for tests.
LogState& state() {
  // Built on the first call, so logging already works from the constructors of other static
  // objects.
  static LogState s;
  return s;
}

std::shared_ptr<spdlog::logger> makeConsole(spdlog::sink_ptr sink) {
  auto logger = std::make_shared<spdlog::logger>("cubeworth", std::move(sink));
  logger->set_pattern("%v");
  return logger;
}

}  // namespace

void Log::Write(std::string_view message) { write(LogLevel::Info, message); }
void Log::Warn(std::string_view message) { write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { write(LogLevel::Error, message); }

void Log::write(LogLevel level, std::string_view message) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // Relies on LogLevel's values rising with severity. The switch and the level govern the console
  // alone, not the file or the captures.
  if (s.consoleEnabled && level >= s.consoleLevel) {
    if (level == LogLevel::Info) {
      if (!s.console) s.console = makeConsole(std::make_shared<spdlog::sinks::stdout_sink_mt>());
      // The message is passed as an argument, never as the format, so braces in it are printed as
      // they are.
      s.console->info("{}", message);
    } else {
      if (!s.errorConsole) s.errorConsole = makeConsole(std::make_shared<spdlog::sinks::stderr_sink_mt>());
      s.errorConsole->warn("{}", message);
      // Warnings are the lines a person must see even if the process ends right after.
      s.errorConsole->flush();
    }
  }
  if (s.file) {
    // Errors are logged as warn too, which is enough to trigger the flush set up in OpenFile.
    s.file->log(level == LogLevel::Info ? spdlog::level::info : spdlog::level::warn, "{}", message);
  }
  // Runs with the state's mutex held and takes each capture's own after it. Keep that order, and
  // never log from append: the state's mutex is not recursive.
  for (auto* capture : s.captures) capture->append(message);
}

void Log::OpenFile(const std::filesystem::path& file) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::error_code ec;
  // The outcome is ignored, since a folder that could not be made shows up as a failed open below.
  std::filesystem::create_directories(file.parent_path(), ec);
  try {
    // The true empties an existing file, so each opening starts a fresh log.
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
  if (s.errorConsole) s.errorConsole->flush();
}

void Log::SetConsoleEnabled(bool enabled) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.consoleEnabled = enabled;
}

void Log::SetConsoleLevel(LogLevel level) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.consoleLevel = level;
}

LogCapture::LogCapture() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  auto& s = state();
  // Waits for a write in progress, so no append can reach this object once it has left the list.
  std::lock_guard lock(s.mutex);
  std::erase(s.captures, this);
}

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller can go through it while other threads keep logging.
  return lines_;
}

bool LogCapture::contains(std::string_view line) const { return count(line) > 0; }

int LogCapture::count(std::string_view line) const {
  std::lock_guard lock(mutex_);
  // Counts whole lines that are equal, not lines that merely contain the text.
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
