/*
 * Turns a level-up into one line of JSON and appends it to a file. LogLevelUp asks the clock for
 * the time, formats it, and passes the finished line to append, whose success becomes the result
 * of the report.
 */
#include "platform/analytics_file.hpp"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>

#include "platform/file_system.hpp"
#include "platform/json/json_builder.hpp"

namespace cw {

// An empty std::function tests false and is replaced here, so LogLevelUp can call clock_ without a
// check.
FileAnalytics::FileAnalytics(std::filesystem::path file, Clock clock)
    : file_(std::move(file)), clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {}

std::unique_ptr<FileAnalytics> FileAnalytics::InDataDirectory(const FileSystem& files) {
  return std::make_unique<FileAnalytics>(files.dataDirectory() / FILE_NAME);
}

bool FileAnalytics::LogLevelUp(int level) {
  JsonBuilder event = JsonBuilder::Object();
  event.set("event", "level_up");
  event.set("level", level);
  event.set("timestamp", AnalyticsTimestamp(clock_()));
  return append(event.dump());
}

bool FileAnalytics::append(const std::string& line) {
  // Opened for each event: events are rare, and a file that was moved away or came back
  // between two of them is taken as it is now.
  std::ofstream out(file_, std::ios::binary | std::ios::app);
  if (!out) return false;
  out << line << '\n';
  // The stream buffers the line, so a failed write may only show once it is flushed; the state is
  // therefore read afterwards.
  out.flush();
  return static_cast<bool>(out);
}

std::string AnalyticsTimestamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto millis = duration_cast<milliseconds>(when.time_since_epoch()).count();
  // Division rounds toward zero, so times before 1970 need one second less: -250 ms gives 0 - 1 =
  // -1 s and a fraction of 750, which prints as 23:59:59.750.
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000 - (millis % 1000 < 0 ? 1 : 0));
  const int fraction = static_cast<int>(((millis % 1000) + 1000) % 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, fraction);
  return text;
}

}  // namespace cw
